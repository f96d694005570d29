#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config ccache
  # Qt 5.15 with Qt WebEngine, and the pieces the program uses
  qtbase5-dev qtwebengine5-dev libqt5webchannel5-dev libqt5x11extras5-dev libqt5websockets5-dev
  # XML and XPath
  libpugixml-dev
  # device notifications and HID enumeration
  libudev-dev
  # package payloads (liblzma); the LZMA SDK sources for the compatibility test
  liblzma-dev lzma-dev
  # SHA-1 of packages (with the processor's SHA instructions)
  libssl-dev
  # Ed25519 signatures of packages
  libsodium-dev
  # CRC-32 of firmware images in the device-library simulator
  zlib1g-dev
  # global shortcuts, key observation and synthesis, pointer control
  libxcb1-dev libxcb-keysyms1-dev libxi-dev libxtst-dev libx11-dev
  # keyboard layouts by their XKB rules names (the US layout that "setIME" activates)
  libxkbfile-dev
  # starting the updater with administrator rights when the user cannot write the installation
  pkexec
  # a font with Chinese glyphs: the update dialog's texts are Chinese
  fonts-droid-fallback
  # running under a virtual display, a tray host, input synthesis, screenshots
  xvfb xauth x11-utils trayer xdotool x11-apps imagemagick xdg-utils
  # keymap save/restore and options for the global shortcut tests (setxkbmap, xkbcomp)
  x11-xkb-utils
  # reading crash dumps: the crash handler's tests, and developers by hand
  lldb
  # X's keycode maps (evdev, XFree86): the set-1 scan code table is checked against them
  xkb-data
  # the desktop icon's PNG sizes, drawn from its SVG; the .deb's library dependencies (dpkg-shlibdeps,
  # which CPack runs on the files that `file` says are ELF)
  librsvg2-bin dpkg-dev file
  # checks of the desktop entry, the AppStream metadata and the udev rule; recorded devices for the
  # udev, hidraw and evdev backends (umockdev); a clean Debian to install the package into
  desktop-file-utils appstream udev umockdev libumockdev-dev debootstrap
  # a session bus of its own for the StatusNotifier tray test
  dbus-daemon
  # fuzzing and benchmarks
  clang libclang-rt-14-dev libbenchmark-dev curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${missing[@]}"
