#!/usr/bin/env bash
# The shipped udev rule, applied by udev's own rule engine (udevadm test) to recorded devices: the
# maker's devices, their boot loader and /dev/uinput get the uaccess tag from it; another maker's
# mouse does not. Runs in a mount namespace of its own, so udevadm writes nothing into this
# machine's /run or /dev.
# Usage: udev_rule_test.sh RULE_FILE RECORDED_DEVICES
set -euo pipefail
rule=$1
devices=$2
source "$(dirname "$(readlink -f "$0")")/checks.sh"

if [ "${VELMORA_IN_NAMESPACE:-}" != 1 ]; then
  command -v udevadm >/dev/null || skip "udevadm is not installed"
  command -v umockdev-run >/dev/null || skip "umockdev is not installed"
  unshare -m true 2>/dev/null || skip "no mount namespace here (it needs root)"
  VELMORA_IN_NAMESPACE=1 exec unshare -m --propagation private bash "$(readlink -f "$0")" "$@"
fi
mount -t tmpfs velmora-udev-test /run
mkdir -p /run/udev/rules.d

# TAGS of the device after the rules ran.
tags() {
  umockdev-run -d "$devices" -- sh -c 'mkdir -p "$UMOCKDEV_DIR/dev/char" && udevadm test --action=add "$1" 2>/dev/null' \
    sh "/sys$1" | sed -n 's/^TAGS=//p'
}

# has_uaccess DEVICE: whether the rules gave it the uaccess tag.
has_uaccess() {
  [[ $(tags "$1") == *:uaccess:* ]]
}

usb=/devices/pci0000:00/0000:00:14.0/usb1
maker_config=$usb/1-2/1-2:1.2/0003:2F4A:0870.0003/hidraw/hidraw2

# Without the rule the maker's devices get nothing: what follows is the rule's doing.
check "$maker_config gets no uaccess" fails has_uaccess $maker_config
check "$usb/1-2 gets no uaccess" fails has_uaccess $usb/1-2
check "/devices/virtual/misc/uinput gets no uaccess" fails has_uaccess /devices/virtual/misc/uinput

cp "$rule" /run/udev/rules.d/
check "$maker_config gets uaccess" has_uaccess $maker_config
check "$usb/1-2/1-2:1.0/0003:2F4A:0870.0001/hidraw/hidraw0 gets uaccess" has_uaccess $usb/1-2/1-2:1.0/0003:2F4A:0870.0001/hidraw/hidraw0
check "$usb/1-2 gets uaccess" has_uaccess $usb/1-2
check "$usb/1-4/1-4:1.0/0003:04D9:B0D2.0005/hidraw/hidraw4 gets uaccess" has_uaccess $usb/1-4/1-4:1.0/0003:04D9:B0D2.0005/hidraw/hidraw4
check "$usb/1-4 gets uaccess" has_uaccess $usb/1-4
check "/devices/virtual/misc/uinput gets uaccess" has_uaccess /devices/virtual/misc/uinput
check "$usb/1-3/1-3:1.0/0003:046D:C077.0004/hidraw/hidraw3 gets no uaccess" fails has_uaccess $usb/1-3/1-3:1.0/0003:046D:C077.0004/hidraw/hidraw3
check "$usb/1-3 gets no uaccess" fails has_uaccess $usb/1-3

finish
