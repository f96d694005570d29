#!/usr/bin/env bash
# Rebuilds the demo packages in files/ from packages/ with velpack.
# Usage: sim/vendor-server/demo/make-packages.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../../build}" && pwd)
velpack="$build/tools/velpack/velpack"
"$velpack" update --version 1.0.0 -o "$here/files/demo-mouse-page.pkg" "$here/packages/demo-mouse-page"
# The page the product lookup installs for the demo's VM520 mouse, and the HTML update the
# update check offers.
"$velpack" update --version 1.0.0 -o "$here/files/vm520-page.pkg" "$here/packages/vm520-page"
"$velpack" update --version 2.0.0 -o "$here/files/html-update.pkg" "$here/packages/html-update"
