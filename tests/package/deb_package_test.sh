#!/usr/bin/env bash
# The .deb packages as `make package` builds them: control fields, exactly the expected files with
# the right contents and modes, binaries that find every library they need, and Depends (computed
# by dpkg-shlibdeps) that apt can satisfy from the archive.
# Usage: deb_package_test.sh SOURCE_DIR PACKAGE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
debs=$2
build_dir=$3
source "$(dirname "$0")/checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
client=$debs/velmora_${version}_${arch}.deb
demo=$debs/velmora-demo_${version}_${arch}.deb
check "both packages built" test -f "$client" -a -f "$demo"

field() { dpkg-deb -f "$1" "$2"; }
has_field() { # deb, field, expected value
  [ "$(field "$1" "$2")" = "$3" ] || { echo "$2: '$(field "$1" "$2")', expected '$3'"; return 1; }
}
depends_on() { # deb, package
  field "$1" Depends | tr ',' '\n' | grep -Eq "^ *$2( |$)" || { echo "Depends: $(field "$1" Depends)"; return 1; }
}
for deb in "$client" "$demo"; do
  name=$(basename "$deb")
  check "$name: version" has_field "$deb" Version "$version"
  check "$name: architecture" has_field "$deb" Architecture "$arch"
  check "$name: section" has_field "$deb" Section utils
  check "$name: maintainer" test -n "$(field "$deb" Maintainer)"
  check "$name: a synopsis and a long description" test "$(field "$deb" Description | wc -l)" -gt 2
  check "$name: Depends from the libraries (libc6)" depends_on "$deb" libc6
done
check "velmora: Package" has_field "$client" Package velmora
for p in libqt5webenginewidgets5 libqt5x11extras5 libudev1 libpugixml1v5 hicolor-icon-theme; do
  check "velmora depends on $p" depends_on "$client" "$p"
done
check "velmora-demo: Package" has_field "$demo" Package velmora-demo
check "velmora-demo depends on this velmora" depends_on "$demo" "velmora \\(= $version\\)"
dpkg-deb --ctrl-tarfile "$client" | tar -t | sort >"$work/control-files"
check "velmora: maintainer scripts" grep -qx './postinst' "$work/control-files"

# The files, exactly.
listing() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $1, $6 }' | sort; }
{
  echo "lrwxrwxrwx ./usr/bin/velmora"
  for f in Velclient CrashReporter velmora-device-access; do echo "-rwxr-xr-x ./usr/lib/velmora/$f"; done
  echo "-rw-r--r-- ./usr/lib/velmora/Resources/profiles/conf.xml"
  (cd "$source_dir/view" && find . -type f ! -name CMakeLists.txt | sed 's|^\.|-rw-r--r-- ./usr/lib/velmora/view|')
  echo "-rw-r--r-- ./usr/lib/udev/rules.d/70-velmora.rules"
  echo "-rw-r--r-- ./usr/share/applications/com.velmora.Client.desktop"
  echo "-rw-r--r-- ./usr/share/metainfo/com.velmora.Client.metainfo.xml"
  echo "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/com.velmora.Client.svg"
  for s in 16 22 24 32 48 64 128 256; do echo "-rw-r--r-- ./usr/share/icons/hicolor/${s}x${s}/apps/com.velmora.Client.png"; done
} | sort >"$work/client-expected"
listing "$client" >"$work/client-files"
check "velmora: exactly the expected files and modes" diff "$work/client-expected" "$work/client-files"
{
  echo "-rwxr-xr-x ./usr/bin/velmora-demo"
  echo "-rw-r--r-- ./usr/lib/velmora/librizer.so"
  echo "-rwxr-xr-x ./usr/lib/velmora/rizerctl"
  echo "-rwxr-xr-x ./usr/lib/velmora/vendor-server"
  echo "-rw-r--r-- ./usr/lib/velmora/rizer-sim.json"
  echo "-rw-r--r-- ./usr/share/velmora-demo/vendor-server/server.json"
  (cd "$build_dir/sim/vendor-server/demo" && find files -type f | sed 's|^|-rw-r--r-- ./usr/share/velmora-demo/vendor-server/|')
} | sort >"$work/demo-expected"
listing "$demo" >"$work/demo-files"
check "velmora-demo: exactly the expected files and modes" diff "$work/demo-expected" "$work/demo-files"

# Contents.
mkdir "$work/root"
dpkg-deb -x "$client" "$work/root"
dpkg-deb -x "$demo" "$work/root"
check "velmora: /usr/bin/velmora is the installed client" test "$(readlink "$work/root/usr/bin/velmora")" = ../lib/velmora/Velclient
check "velmora: the shipped page is the source's" diff -r -x CMakeLists.txt "$source_dir/view" "$work/root/usr/lib/velmora/view"
check "velmora: the shipped settings are the source's" cmp "$source_dir/src/resources/profiles/conf.xml" "$work/root/usr/lib/velmora/Resources/profiles/conf.xml"
check "velmora: the udev rule names the maker's devices" grep -q 'ATTRS{idVendor}=="2f4a", TAG+="uaccess"' "$work/root/usr/lib/udev/rules.d/70-velmora.rules"
check "velmora-demo: the simulated devices" cmp "$source_dir/sim/rizer/demo.json" "$work/root/usr/lib/velmora/rizer-sim.json"
resolves() { # elf: every library it needs is found
  ! ldd "$1" | grep 'not found'
}
stripped() {
  file "$1" | grep -q ', stripped'
}
for elf in Velclient CrashReporter librizer.so rizerctl vendor-server; do
  check "$elf finds its libraries" resolves "$work/root/usr/lib/velmora/$elf"
  check "$elf is stripped" stripped "$work/root/usr/lib/velmora/$elf"
done

# Depends that apt can satisfy: a simulated install against the archive's package lists.
if ls /var/lib/apt/lists/*_Packages* >/dev/null 2>&1; then
  check "apt can install both packages (simulated)" apt-get install --simulate -q "$client" "$demo"
else
  echo "SKIP: apt's package lists are empty (apt-get update has not run): Depends not resolved"
fi
finish
