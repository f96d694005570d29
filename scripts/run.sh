#!/usr/bin/env bash
# make run: the client with the simulated device library (librizer.so) and the local vendor
# server. With a display the client runs until you quit it (tray menu, or Ctrl+C here); without
# one it runs under a private Xvfb, a screenshot is taken, pictures of the pages in both languages
# are written to build/screenshots/, and it ends.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
run_dir="$root/$build/run"          # working directory: app.log and the server's request log
port=${VELMORA_DEMO_PORT:-18080}
mkdir -p "$run_dir"
# The demo adds a device page and a product record and lets the client install another page: it
# works on a copy of the application directory, so that build/app (which the tests copy) stays
# as built.
app="$run_dir/app"
rm -rf "$app"
cp -r "$root/$build/app" "$app"

# The demo's packages and its key pair are made by the build (sim/vendor-server/demo): the server
# hands out packages signed with the demo key, signs the sync packages it stores, and the client
# (this run's copy) is given the demo public key.
demo_dir="$root/$build/sim/vendor-server/demo"
"$root/$build/sim/vendor-server/vendor-server" \
  --description "$root/sim/vendor-server/demo/server.json" --files "$demo_dir/files" \
  --sync-copy "$run_dir/sync-copy" --sign-uploads "$demo_dir/DEMO-ONLY-package-signing.key" \
  --port "$port" --log "$run_dir/vendor-requests.log" > "$run_dir/vendor-server.out" 2>&1 &
server_pid=$!
install -m 644 "$demo_dir/DEMO-ONLY-package-signing.pub" "$app/package-key.pub"
trap 'kill $server_pid 2>/dev/null || true' EXIT

# The simulated devices; rizerctl drives them while the client runs (see sim/rizer/README.md).
cp "$root/sim/rizer/demo.json" "$run_dir/rizer-demo.json"
export RIZER_SIM_CONFIG="$run_dir/rizer-demo.json"
export RIZER_SIM_SOCKET="$run_dir/rizer.sock"

# The macro demo (sim/input/README.md): a simulated keyboard of another maker, DEMOKB, whose page
# package and product record are installed as the product lookup installs them; its strokes come
# through a FIFO; build/sim/input/macro-demo drives the page through the DevTools endpoint.
demo_view="$app/view/device/DEMOKB"
mkdir -p "$demo_view"
cp -r "$root/sim/input/demo-keyboard/." "$demo_view/"
conf="$app/Resources/profiles/conf.xml"
grep -q 'deviceId="1234ABCD"' "$conf" || sed -i 's#</root>#\t<conf deviceId="1234ABCD">\r\n\t\t<productInfo name="产品信息" productType="keyboard" productCategory="0" productName="Demo keyboard" productCN="DEMOKB" description="" device="DEMOKB" GHotKey="" />\r\n\t</conf>\r\n</root>#' "$conf"
export VELMORA_FAKE_STROKES="$run_dir/strokes.fifo"
export VELMORA_FAKE_HID="1234:ABCD"
export QTWEBENGINE_REMOTE_DEBUGGING="127.0.0.1:${VELMORA_DEMO_DEVTOOLS_PORT:-18090}"
demo="$root/$build/sim/input/macro-demo"

# The demo's VM520 mouse has a product record but no page: at start the client looks it up on the
# vendor server and installs its page (the fresh copy above has none).
rm -rf "$app/view/device/VM520"

client=("$app/Velclient" "--api-server=http://127.0.0.1:$port")
echo "Velmora client: log in $run_dir/app.log; vendor server on http://127.0.0.1:$port"
echo "Plug or unplug a simulated device: RIZER_SIM_SOCKET=$RIZER_SIM_SOCKET $app/rizerctl help"
echo "Macro demo: the simulated keyboard's page is shown; press its key A with"
echo "  VELMORA_FAKE_STROKES=$VELMORA_FAKE_STROKES $demo press 30"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  (cd "$run_dir" && exec "${client[@]}") &
  client_pid=$!
  "$demo" open || true
  wait $client_pid
  exit 0
fi

shot="$root/$build/screenshot.png"
macro_shot="$root/$build/screenshot-macro.png"
dialog_shot="$root/$build/screenshot-update.png"
bash "$root/scripts/with-display.sh" bash -c '
  cd "$1"; shift; shot=$1; shift; demo=$1; shift; macro_shot=$1; shift; dialog_shot=$1; shift
  trayer --edge top --align right --widthtype pixel --width 60 --height 24 >/dev/null 2>&1 &
  tray=$!
  "$@" & client=$!
  # The main page with the devices, as a user first sees it.
  sleep 5
  import -window root "$shot"
  "$demo" play "hello" || echo "macro demo: the macro was not typed (see app.log)"
  sleep 1
  import -window root "$macro_shot"
  # The update dialog of the start-up check: the demo server offers an HTML update, answering
  # after 9 s so that the dialog does not take the keyboard focus from the macro demo.
  for _ in $(seq 40); do
    dialog=$(xdotool search --onlyvisible --name "^Velmora Update$" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.25
  done
  [ -n "$dialog" ] && import -window root "$dialog_shot"
  kill $client $tray 2>/dev/null; wait $client 2>/dev/null || true
' run "$run_dir" "$shot" "$demo" "$macro_shot" "$dialog_shot" "${client[@]}"
echo "No display: the client ran under Xvfb. Screenshots: the main page in $shot, the macro demo in"
echo "$macro_shot, the update dialog in $dialog_shot"

# The main page, device pages and the macro editor, in English and Chinese (and a few in dark).
bash "$root/scripts/with-display.sh" "$root/$build/tests/e2e/page/page_screenshots" "$root/$build/screenshots"
