#!/usr/bin/env bash
# readByAddr / writeByAddr of 2,048 bytes through the command functions with the simulated
# library loaded, against the bare library calls measured in the same run.
# Usage: bash bench/device/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cmake --build "$build" -j2 --target bench_device >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
# The demo devices, with a control socket of this run's own.
export RIZER_SIM_CONFIG="$here/../../sim/rizer/demo.json"
export RIZER_SIM_SOCKET="$work/rizer.sock"
"$build/bench/device/bench_device" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$work/out.json" --benchmark_out_format=json >/dev/null

python3 - "$work/out.json" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
print("command          commands/s   library call/s   time outside the library call")
for command, library in (("ReadByAddr", "LibraryRead"), ("WriteByAddr", "LibraryWrite")):
    c, l = runs["BM_%sCommand" % command], runs["BM_%s" % library]
    print("%-14s %12.0f %16.0f   %5.1f %%  (command = %.1f x library call)"
          % (command[0].lower() + command[1:], 1e9 / c, 1e9 / l, 100 * (c - l) / c, c / l))
PY
