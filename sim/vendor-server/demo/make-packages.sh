#!/usr/bin/env bash
# Builds the demo packages from packages/ into OUT/files/, signed with the demo key pair in OUT
# (made here on first use: a key for the demo only, never a real secret, never committed).
# The build runs this; usage: make-packages.sh VELPACK OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
velpack=$1
out=$2
key="$out/DEMO-ONLY-package-signing.key"
pub="$out/DEMO-ONLY-package-signing.pub"
mkdir -p "$out/files"
[ -s "$key" ] && [ -s "$pub" ] || "$velpack" keygen "$key" "$pub" > /dev/null
build() { # version, folder below packages/, package name
  "$velpack" update --version "$1" --sign "$key" -o "$out/files/$3" "$here/packages/$2" > /dev/null
}
build 1.0.0 demo-mouse-page demo-mouse-page.pkg
# The page the product lookup installs for the demo's VM520 mouse, and the HTML update the
# update check offers.
build 1.0.0 vm520-page vm520-page.pkg
build 2.0.0 html-update html-update.pkg
