#!/usr/bin/env bash
# Rebuilds the demo packages in files/ from packages/ with velpack.
# Usage: sim/vendor-server/demo/make-packages.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../../build}" && pwd)
velpack="$build/tools/velpack/velpack"
"$velpack" update --version 1.0.0 -o "$here/files/demo-mouse-page.pkg" "$here/packages/demo-mouse-page"
