#!/usr/bin/env bash
# velpack from the command line: build an update and a sync package, inspect them, refuse a
# damaged one; make a key pair, sign, and verify signatures. Usage: velpack_test.sh VELPACK FIXTURES_DIR
set -euo pipefail
velpack=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() { # name, command...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name" >&2; fi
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
check "verify accepts" "$velpack" verify "$work/sync.pkg" > /dev/null

printf 'X' | dd of="$work/sync.pkg" bs=1 seek=170 conv=notrunc status=none
check "verify refuses a damaged package" bash -c "! '$velpack' verify '$work/sync.pkg' 2> '$work/err.txt'"
check "with the reader's message" grep -q 'bad SHA1 hash' "$work/err.txt"
check "sync of a missing file fails" bash -c "! '$velpack' sync -o '$work/x.pkg' '$work/missing' 2> /dev/null"

# Signatures: a key pair, packages signed at build time and afterwards, and verification.
"$velpack" keygen "$work/demo.key" "$work/demo.pub" > /dev/null
"$velpack" keygen "$work/other.key" "$work/other.pub" > /dev/null
check "private key readable by its owner only" test "$(stat -c %a "$work/demo.key")" = 600
check "public key is one hex line" bash -c "grep -v '^#' '$work/demo.pub' | grep -qxE '[0-9a-f]{64}'"
"$velpack" update --version 2.1.0 --sign "$work/demo.key" -o "$work/signed.pkg" "$fixtures/page-folder" > /dev/null
check "signed package verifies with its key" "$velpack" verify --key "$work/demo.pub" "$work/signed.pkg" > /dev/null
"$velpack" inspect --key "$work/demo.pub" "$work/signed.pkg" > "$work/signed.txt"
check "inspect says the signature is good" grep -qx 'signature: OK' "$work/signed.txt"
"$velpack" inspect "$work/signed.pkg" > "$work/signed-nokey.txt"
check "inspect without a key says it is signed" grep -qx 'signed (not checked: no key given)' "$work/signed-nokey.txt"
check "verify without a key accepts it" "$velpack" verify "$work/signed.pkg" > /dev/null
check "another key refuses it" bash -c "! '$velpack' verify --key '$work/other.pub' '$work/signed.pkg' 2> '$work/err.txt'"
check "with the client's message" grep -q 'signature does not match the package key' "$work/err.txt"
check "an unsigned package is refused with a key" bash -c "! '$velpack' verify --key '$work/demo.pub' '$work/page.pkg' 2> '$work/err.txt'"
check "as not signed" grep -q 'package is not signed' "$work/err.txt"
"$velpack" inspect "$work/page.pkg" > "$work/page.txt"
check "inspect says unsigned" grep -qx 'unsigned' "$work/page.txt"
"$velpack" sign --sign "$work/other.key" -o "$work/resigned.pkg" "$work/page.pkg" > /dev/null
check "signing afterwards" "$velpack" verify --key "$work/other.pub" "$work/resigned.pkg" > /dev/null
check "signing changes only the reserved area" cmp -s <(tail -c +129 "$work/page.pkg") <(tail -c +129 "$work/resigned.pkg")
echo 00112233445566778899aabbccddeeff > "$work/short.key"
check "a private key of the wrong size is refused" bash -c "! '$velpack' sign --sign '$work/short.key' '$work/page.pkg' 2> /dev/null"
(cd "$fixtures/page-folder" && "$velpack" sync --sign "$work/demo.key" -o "$work/signed-sync.pkg" M600/index.html) > /dev/null
check "signed sync package verifies" "$velpack" verify --key "$work/demo.pub" "$work/signed-sync.pkg" > /dev/null

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
