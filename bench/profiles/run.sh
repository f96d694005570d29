#!/usr/bin/env bash
# 1,000 modifyProfile and 1,000 queryProfile on a 1 MB profile: the profile cache against
# parsing the text for every command, measured in the same run.
# Usage: bash bench/profiles/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cmake --build "$build" -j2 --target bench_profiles >/dev/null
"$build/bench/profiles/bench_profiles"
