#!/usr/bin/env bash
# make check: every unit test built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-check/), then the tests whose code runs on threads of its own (downloads, device-library
# callbacks, the input filter, profile queries) built with ThreadSanitizer (build-tsan/). Any report
# fails the test that made it.
# Usage: bash scripts/check.sh [asan] [tsan] (both without arguments).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
cd "$root"
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(asan tsan)
wants() { [[ " ${parts[*]} " == *" $1 "* ]]; }

configure() { # build folder, sanitizers
  cmake -S "$root" -B "$root/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE="$2" >/dev/null
}

if wants asan; then
  # Qt and the other system libraries are not instrumented; what they leak at exit is theirs.
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:verify_asan_link_order=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  configure build-check address,undefined
  cmake --build "$root/build-check" -j"$jobs" --target unit_tests
  # Qt unloads its plugins at exit, before the leak check: what they allocated would have no module
  # to be judged by. A dlclose that keeps them loaded leaves every allocation named.
  keep_modules=$root/build-check/keep-modules.so
  printf 'int dlclose(void *handle) { (void)handle; return 0; }\n' | cc -shared -fPIC -x c -o "$keep_modules" -
  LD_PRELOAD=$keep_modules bash scripts/with-display.sh ctest --test-dir "$root/build-check" -L unit --output-on-failure -j2
fi

if wants tsan; then
  threaded=(test_net test_updates test_device test_device_sim test_macros test_profiles)
  export TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
  configure build-tsan thread
  cmake --build "$root/build-tsan" -j"$jobs" --target "${threaded[@]}" velpack vendor-server rizer
  bash scripts/with-display.sh ctest --test-dir "$root/build-tsan" --output-on-failure \
    -R "^($(IFS='|'; echo "${threaded[*]}"))\$"
fi
