#!/usr/bin/env bash
# Where a page round trip's time goes inside the client: perf samples (cpu-clock, DWARF call
# graphs) of the Velclient process while its page sends {"funcname":"goforward"} without pause.
# Prints the share of the process's samples per library and the client's own functions (with what
# they call). Usage: bash bench/browser/profile.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-8}
here=$(cd "$(dirname "$0")" && pwd)
command -v perf >/dev/null || { echo "perf is not installed (Debian: linux-perf)"; exit 1; }

work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT; echo "work: $work" >&2
cp -r "$build/app" "$work/app"
mkdir -p "$work/app/view" "$work/tmp" "$work/home"
# The benchmark page, making round trips from the moment it has loaded.
{ cat "$here/page/index.html"
  echo '<script>addEventListener("load", async function () { for (;;) await Bench.roundTrips("{\"funcname\":\"goforward\"}", 10000, 0); });</script>'
} > "$work/app/view/index.html"

export TMPDIR="$work/tmp" HOME="$work/home" XDG_CONFIG_HOME="$work/home" QTWEBENGINE_DISABLE_SANDBOX=1
bash "$here/../../scripts/with-display.sh" bash -c '
  cd "$1/app" || exit 1
  ./Velclient --log-severity=disable >/dev/null 2>&1 & client=$!
  sleep 5
  perf record -q -e cpu-clock -F 999 --call-graph dwarf,16384 -p "$client" -o "$1/perf.data" -- sleep "$2" \
    >/dev/null 2>&1 || true
  kill "$client"; wait "$client" 2>/dev/null || true
' profile "$work" "$seconds"

echo "## Share of the client process's samples by library (self time)"
perf report -i "$work/perf.data" --stdio --no-children --sort dso 2>/dev/null | grep -E '^ +[0-9]' | head -12
echo
echo "## The client's own code, including what it calls"
perf report -i "$work/perf.data" --stdio --children --sort symbol 2>/dev/null \
  | grep -E '^ +[0-9].*(Window::onJsMessage|Window::dispatch|WindowRequestHandler::OnQuery|JsRequest::parse|CommandDispatcher::dispatch|ViewCommands::go|ClientHandler::OnQuery|MainWindowRequests::OnQuery|QCefWebView::pageMayUseCommands|QCefWebView::OnMessageEvent|QCefWebView::event|PageBridge::query|PageBridge::answer|PageQueryCallback::|QCoreApplication::postEvent|QDebug::|QJsonDocument::fromJson|QJsonObject::toVariantMap)' \
  | head -30
