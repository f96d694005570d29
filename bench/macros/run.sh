#!/usr/bin/env bash
# Macro timing (1,000 repeat periods, about a minute, and 999 pauses) and input-capture latency
# (2,000 strokes), each against its baseline in the same run.
# Usage: bash bench/macros/run.sh BUILD_DIR [COUNT]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=${2:-1000}
cmake --build "$build" -j2 --target bench_macros >/dev/null
"$build/bench/macros/bench_macros" timing "$count"
"$build/bench/macros/bench_macros" filter "$((count * 2))"
