#!/usr/bin/env bash
# Firmware flash of a 64 KiB image through the simulated library: time per chunk against the
# simulator's own write call, and event-loop round trips during the flash.
# Usage: bash bench/firmware/run.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cmake --build "$build" -j2 --target bench_firmware >/dev/null
"$build/bench/firmware/bench_firmware" "${2:-5}"
