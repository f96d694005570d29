#!/usr/bin/env bash
# velpack from the command line: build an update and a sync package, inspect them, and refuse a
# damaged one. Usage: velpack_test.sh VELPACK FIXTURES_DIR
set -euo pipefail
velpack=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() { # name, command...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name"; fi
}

"$velpack" update --version 2.1.0 -o "$work/page.pkg" "$fixtures/page-folder" > /dev/null
"$velpack" inspect "$work/page.pkg" > "$work/page.txt"
check "update kind and version" grep -qx 'update package, version "2.1.0"' "$work/page.txt"
check "update files by relative path" grep -q ' M600/img/logo.gif$' "$work/page.txt"
check "update nested page" grep -q ' M600/index.html$' "$work/page.txt"

(cd "$fixtures/page-folder" && "$velpack" sync -o "$work/sync.pkg" M600/index.html) > /dev/null
"$velpack" inspect "$work/sync.pkg" > "$work/sync.txt"
check "sync kind" grep -qx 'sync package' "$work/sync.txt"
check "sync path kept" grep -q ' M600/index.html$' "$work/sync.txt"
check "verify accepts" "$velpack" verify "$work/sync.pkg"

printf 'X' | dd of="$work/sync.pkg" bs=1 seek=170 conv=notrunc status=none
check "verify refuses a damaged package" bash -c "! '$velpack' verify '$work/sync.pkg' 2> '$work/err.txt'"
check "with the reader's message" grep -q 'bad SHA1 hash' "$work/err.txt"
check "sync of a missing file fails" bash -c "! '$velpack' sync -o '$work/x.pkg' '$work/missing' 2> /dev/null"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
