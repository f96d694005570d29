#!/usr/bin/env bash
# Builds the request-path fuzzer with clang (libFuzzer, ASan, UBSan) into build-fuzz/, apart from
# the g++ build. Usage: bash tests/fuzz/build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-fuzz}
mkdir -p "$out"

sources=(
  src/window/WindowRequests.cpp
  src/common/CommandArgs.cpp
  src/common/QueryCallback.cpp
  src/window/CommandDispatcher.cpp
  src/window/JsRequest.cpp
  tests/support/RecordingCallback.cpp
  tests/fuzz/RequestFuzzer.cpp
)

# Every undefined-behaviour report stops the run, so the fuzzer keeps it as a crash.
flags=(-std=c++17 -g -O1 -fPIC -Wall -Wextra -Werror
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -I"$root/src" -I"$root/tests/support")
read -r -a qt_cflags <<<"$(pkg-config --cflags Qt5Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt5Core)"

cd "$root"
clang++ "${flags[@]}" "${qt_cflags[@]}" "${sources[@]}" "${qt_libs[@]}" -o "$out/request_fuzzer"
echo "$out/request_fuzzer"
