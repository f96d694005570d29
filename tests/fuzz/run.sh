#!/usr/bin/env bash
# make fuzz: builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ and runs each for SECONDS (default 60) on its seeds (corpus/<target>/, kept as
# they are) and what earlier runs found (build-fuzz/corpus/<target>/). A finding stops the run with
# its input in build-fuzz/findings/<target>/ and a non-zero status; the last lines are a table of
# executions per target. Usage: bash tests/fuzz/run.sh [SECONDS [TARGET...]]
# With FUZZ_RUNS=N each target runs N executions instead, however long that takes.
set -euo pipefail
seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build-fuzz
all=(request package profile settings http_encoding download_reply device_list keymap firmware_image update_reply)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

CC=clang CXX=clang++ cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_SANITIZE=address,undefined >/dev/null
cmake --build "$out" -j"${JOBS:-2}" --target fuzz_targets >/dev/null

# The longest input each target is given: what its format needs, and no more.
declare -A max_len=([request]=512 [package]=4096 [profile]=4096 [settings]=4096 [http_encoding]=2048
                    [download_reply]=4096 [device_list]=8192 [keymap]=4096 [firmware_image]=4096
                    [update_reply]=2048)
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan.supp}
export QT_QPA_PLATFORM=offscreen
summary=()
status=0
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  dict=()
  [ -f "$root/tests/fuzz/$target.dict" ] && dict=(-dict="$root/tests/fuzz/$target.dict")
  log=$out/findings/$target/run.log
  budget=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && budget=(-runs="$FUZZ_RUNS")
  if "$out/tests/fuzz/${target}_fuzzer" "${budget[@]}" -max_len="${max_len[$target]}" -timeout=20 \
       -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/findings/$target/" "${dict[@]}" \
       "$out/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    result=clean
  else
    result="FINDING (see $log)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$(printf '%-16s %12s executions  %s' "$target" "${runs:-?}" "$result")")
done
printf '%s\n' "${summary[@]}"
exit $status
