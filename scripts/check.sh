#!/usr/bin/env bash
# make check: every unit test built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-check/), then the tests whose code runs on threads of its own (downloads, device-library
# callbacks, the input filter, profile queries) built with ThreadSanitizer (build-tsan/). Any report
# fails the test that made it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
cd "$root"

configure() { # build folder, sanitizers
  cmake -S "$root" -B "$root/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE="$2" >/dev/null
}

# Qt and the other system libraries are not instrumented; what they leak at exit is theirs.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
configure build-check address,undefined
cmake --build "$root/build-check" -j"$jobs" --target unit_tests
bash scripts/with-display.sh ctest --test-dir "$root/build-check" -L unit --output-on-failure -j2

threaded=(test_net test_updates test_device test_device_sim test_macros test_profiles)
export TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
configure build-tsan thread
cmake --build "$root/build-tsan" -j"$jobs" --target "${threaded[@]}" velpack vendor-server rizer
bash scripts/with-display.sh ctest --test-dir "$root/build-tsan" --output-on-failure \
  -R "^($(IFS='|'; echo "${threaded[*]}"))\$"
