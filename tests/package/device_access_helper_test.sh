#!/usr/bin/env bash
# velmora-device-access, the command the client names when it lacks access to a device, run
# against a scratch tree with udevadm and modprobe standing in: it installs the udev rule only
# where none is, loads uinput, has udev apply its rules again, and wants root.
# Usage: device_access_helper_test.sh APP_DIR (a build's application directory: helper and rule)
set -euo pipefail
app_dir=$1
source "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/root"
for tool in udevadm modprobe; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
helper() { PATH="$work/bin:$PATH" VELMORA_ROOT="$work/root" "$app_dir/velmora-device-access"; }
installed=$work/root/etc/udev/rules.d/70-velmora.rules

if [ "$(id -u)" -eq 0 ]; then
  check "runs" helper
  check "installs the rule where none is" cmp "$app_dir/70-velmora.rules" "$installed"
  check "loads uinput" grep -qx 'modprobe uinput' "$work/calls"
  check "reloads the rules" grep -qx 'udevadm control --reload-rules' "$work/calls"
  check "triggers the devices" grep -qx 'udevadm trigger --action=change --subsystem-match=hidraw --subsystem-match=usb' "$work/calls"
  check "triggers uinput" grep -qx 'udevadm trigger --action=change --sysname-match=uinput' "$work/calls"
  rm "$installed"
  mkdir -p "$work/root/usr/lib/udev/rules.d"
  echo '# the package rule' >"$work/root/usr/lib/udev/rules.d/70-velmora.rules"
  check "leaves an installed rule alone" helper
  check "adds no second rule" test ! -e "$installed"
  if command -v setpriv >/dev/null; then
    check "wants root" fails setpriv --reuid=65534 --regid=65534 --clear-groups bash -c \
      "PATH='$work/bin:$PATH' VELMORA_ROOT='$work/root' '$app_dir/velmora-device-access'"
  fi
else
  check "wants root" fails helper
fi
finish
