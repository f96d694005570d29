#!/usr/bin/env bash
# Browser-layer benchmarks: Velclient and an event host built from the real libraries against a
# bare Qt WebEngine baseline, all showing bench/browser/page/index.html under an X display.
# Usage: bash bench/browser/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" -j2 --target velbench_browser >/dev/null

# A copy of the application directory whose start page is the benchmark page.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/app" "$work/app"
cp "$here/page/index.html" "$work/app/view/index.html"

# The baseline and the event host open their windows at the size Velclient takes from conf.xml.
size=$(grep -o 'clientSize="[0-9]*,[0-9]*"' "$work/app/Resources/profiles/conf.xml" | head -1 | tr -dc '0-9,')
width=${size%,*}
height=${size#*,}

bash "$here/../../scripts/with-display.sh" "$build/bench/browser/velbench_browser" "$work/app" "$runs" \
  "${width:-800}" "${height:-600}"
