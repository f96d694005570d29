#!/usr/bin/env bash
# The packages installed as a user installs them, into a clean Debian 12 made with Debian's own
# debootstrap, and started there by a new user: apt finds every dependency in the archive, the
# maintainer scripts run, and the client comes up with its page in the user's own application
# directory, lists the simulated devices of velmora-demo and reaches the demo's vendor server;
# then both packages are removed again. Needs root, debootstrap and the Debian archive, and skips
# when one is missing. The clean system is made once per build tree and used through an overlay,
# so every run starts from the same clean state and leaves it so; downloaded packages are kept.
# Usage: install_test.sh PACKAGE_DIR CACHE_DIR PAGE_QUERY
set -euo pipefail
debs=$1
cache=$2
page_query=$3
source "$(dirname "$(readlink -f "$0")")/checks.sh"

# The first deb source of bookworm's main component among this machine's apt sources.
debian_mirror() {
  {
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) bookworm .*main.*/\2/p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    awk 'BEGIN { RS = "" }
         /(^|\n)Types:[^\n]*deb( |\n|$)/ && /(^|\n)Suites:([^\n]* )?bookworm( |\n|$)/ && /(^|\n)Components:[^\n]*main/ {
           match($0, /URIs: *[^ \n]+/); print substr($0, RSTART + 5 + 0, RLENGTH - 5) }' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null | sed 's/^ *//'
  } | head -n 1 | grep .
}

free_port() {
  local port
  for port in $(seq "$1" $(($1 + 200))); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
  return 1
}

if [ "${VELMORA_IN_NAMESPACE:-}" != 1 ]; then
  [ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap, chroot, mounts)"
  command -v debootstrap >/dev/null || skip "debootstrap is not installed"
  unshare -m true 2>/dev/null || skip "no mount namespace here"
  mirror=$(debian_mirror) || skip "no Debian 12 archive among this machine's apt sources"
  mkdir -p "$cache"
  if [ ! -e "$cache/bookworm/.complete" ]; then
    rm -rf "$cache/bookworm"
    echo "making a clean Debian 12 with debootstrap from $mirror (once per build tree)"
    debootstrap --variant=minbase bookworm "$cache/bookworm" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
      skip "debootstrap could not make a Debian 12 (see $cache/debootstrap.log)"
    touch "$cache/bookworm/.complete"
  fi
  VELMORA_IN_NAMESPACE=1 exec unshare -m --propagation private bash "$(readlink -f "$0")" "$@"
fi

run=$(mktemp -d "$cache/run.XXXXXX")
root=$run/root
client=
cleanup() {
  [ -n "$client" ] && kill -TERM -- "-$client" 2>/dev/null && sleep 2
  [ -n "$client" ] && kill -KILL -- "-$client" 2>/dev/null
  umount -R "$root" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
mkdir -p "$run/upper" "$run/work" "$root"
mount -t overlay velmora-clean-debian -o "lowerdir=$cache/bookworm,upperdir=$run/upper,workdir=$run/work" "$root"
mount -t proc proc "$root/proc"
for dir in dev/shm tmp run; do mount -t tmpfs tmpfs "$root/$dir"; done
# Downloaded packages are kept for the next run in this build tree.
mkdir -p "$cache/apt-archives/partial"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir "$root/debs"
cp "$debs"/*.deb "$root/debs/"

in_root() { chroot "$root" "$@"; }
in_root apt-get update -q >"$run/apt-update.log" 2>&1 || skip "the Debian archive cannot be reached: $(tail -n 1 "$run/apt-update.log")"
# A download that breaks off is the network's fault, not the packages': it skips, like an archive
# that cannot be reached at all.
if ! in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q /debs/*.deb' >"$run/apt-install.log" 2>&1; then
  grep -qE 'Failed to fetch|Temporary failure resolving|Could not connect|Connection timed out' "$run/apt-install.log" &&
    skip "the Debian archive stopped answering: $(grep -m1 -E 'Failed to fetch|Temporary failure|Could not connect|timed out' "$run/apt-install.log")"
fi
check "apt installs both packages and what they depend on" \
  sh -c 'grep -q "Setting up velmora " "$1" || { tail -n 20 "$1"; false; }' apt-log "$run/apt-install.log"
check "velmora is installed" grep -qx 'install ok installed' <(in_root dpkg-query -W -f='${Status}\n' velmora)
in_root useradd --create-home tester

devtools=$(free_port 19200)
server=$(free_port 19500)
setsid chroot --userspec=tester:tester "$root" env -i HOME=/home/tester PATH=/usr/bin:/bin \
  XDG_RUNTIME_DIR=/tmp QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QTWEBENGINE_DISABLE_SANDBOX=1 \
  QTWEBENGINE_REMOTE_DEBUGGING="127.0.0.1:$devtools" VELMORA_DEMO_PORT="$server" \
  velmora-demo >"$run/client.out" 2>&1 &
client=$!

user_dir=/home/tester/.local/share/velmora
check "the page comes from the user's application directory" \
  grep -qx "\[\"file://$user_dir/view/index.html\"\]" <("$page_query" "127.0.0.1:$devtools" 'location.href' 90)
devices() {
  "$page_query" "127.0.0.1:$devtools" "new Promise(r => cefQuery({request: JSON.stringify({funcname: 'getDevicesList'}),
    onSuccess: r, onFailure: (c, m) => r('failed: ' + m)}))" 30
}
check "the page lists the simulated devices" grep -q 'VK870-0001' <(devices)
check "the demo's vendor server answers" curl -sf "http://127.0.0.1:$server/api/system/upgrade"
check "the user's settings were seeded" test -s "$root$user_dir/Resources/profiles/conf.xml"
check "app.log lies in the user's application directory" \
  grep -q "application directory $user_dir (program in /usr/lib/velmora)" "$root$user_dir/app.log"
kill -TERM -- "-$client"
wait "$client" || true
client=
check "both packages are removed cleanly" in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q velmora velmora-demo
check "the program folder went with them" test ! -e "$root/usr/lib/velmora"
[ "$failed" -eq 0 ] || { echo "client output:"; cat "$run/client.out"; }
finish
