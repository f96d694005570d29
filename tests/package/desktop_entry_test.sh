#!/usr/bin/env bash
# The desktop entry and the AppStream metadata as the build makes them, checked by their own
# validators, and the icon's PNG sizes.
# Usage: desktop_entry_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
source "$(dirname "$0")/checks.sh"

check "desktop-file-validate" desktop-file-validate "$source_dir/packaging/com.velmora.Client.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$build_dir/packaging/com.velmora.Client.metainfo.xml"
for png in "$build_dir"/packaging/icons/*/com.velmora.Client.png; do
  size=$(basename "$(dirname "$png")")
  check "icon $size" test "$(identify -format '%wx%h' "$png")" = "$size"
done
finish
