#!/usr/bin/env bash
# Builds the request-path fuzzer and runs it for SECONDS (default 60) on the seed corpus.
# New inputs go to build-fuzz/corpus (the committed seeds stay as they are); a crash leaves its
# input in build-fuzz/ as crash-* and ends the run with a non-zero status.
# Usage: bash tests/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build-fuzz
bash "$root/tests/fuzz/build.sh" "$out" >/dev/null
mkdir -p "$out/corpus"
cd "$out"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/lsan.supp}
exec ./request_fuzzer -max_total_time="$seconds" -max_len=512 -timeout=10 \
  -dict="$root/tests/fuzz/request.dict" -print_final_stats=1 \
  corpus "$root/tests/fuzz/corpus"
