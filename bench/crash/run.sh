#!/usr/bin/env bash
# The crash handler's cost: installing it, and the time from a fault to the end of the process
# for more and more threads (dump written, reporter started), with the dump's size.
# Usage: bash bench/crash/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cmake --build "$build" -j2 --target bench_crash >/dev/null
"$build/bench/crash/bench_crash"
