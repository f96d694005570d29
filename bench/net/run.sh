#!/usr/bin/env bash
# Network benchmarks on loopback: download throughput of commonFileDownloader against curl, and
# unpacking a package with a 64 MiB payload against liblzma's raw decode alone (time and peak
# memory). Usage: bench/net/run.sh BUILD_DIR. Big inputs go to a temporary folder.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
server_bin="$build/sim/vendor-server/vendor-server"
download_bin="$build/bench/net/bench_net_download"
unpack_bin="$build/bench/net/bench_net_unpack"
for b in "$server_bin" "$download_bin" "$unpack_bin"; do
  [ -x "$b" ] || { echo "missing $b (build first)"; exit 1; }
done

work=$(mktemp -d)
server_pid=""
load_pids=()
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  stop_load
  rm -rf "$work"
}
# Extra load: one busy process per core, at normal priority, for the "loaded" measurements.
start_load() { for _ in $(seq "$(nproc)"); do (while :; do :; done) & load_pids+=($!); done; }
stop_load() { for p in "${load_pids[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done; load_pids=(); }
trap cleanup EXIT

# --- download throughput -------------------------------------------------------------------
mkdir -p "$work/files"
head -c $((200 * 1024 * 1024)) /dev/urandom > "$work/files/big.bin"
"$server_bin" --port 0 --files "$work/files" > "$work/server.out" &
server_pid=$!
for _ in $(seq 50); do grep -q "listening on port" "$work/server.out" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/listening on port/ {print $4}' "$work/server.out")
url="http://127.0.0.1:$port/files/big.bin"

best() { sort -g | head -1; }
ours=()
theirs=()
# Best of five, interleaved: the machine is shared, so single runs are noisy.
for _ in 1 2 3 4 5; do
  ours+=("$("$download_bin" "$url" | awk '{print $1}')")
  theirs+=("$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")")
  rm -f "$work/curl.bin"
done
our_best=$(printf '%s\n' "${ours[@]}" | best)
curl_best=$(printf '%s\n' "${theirs[@]}" | best)
awk -v o="$our_best" -v c="$curl_best" 'BEGIN {
  mib = 200
  printf "download 200 MiB: commonFileDownloader %.3f s (%.0f MiB/s), curl %.3f s (%.0f MiB/s), ratio %.2fx of curl (goal >= 0.95x)\n",
         o, mib / o, c, mib / c, c / o
}'
# Pairs taken in turns under one busy process per core: the median of the per-pair ratios.
paired_download() {
  local ratios=()
  for i in $(seq 9); do
    if [ $((i % 2)) -eq 0 ]; then
      o=$("$download_bin" "$url" | awk '{print $1}'); c=$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")
    else
      c=$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url"); o=$("$download_bin" "$url" | awk '{print $1}')
    fi
    rm -f "$work/curl.bin"
    ratios+=("$(awk -v o="$o" -v c="$c" 'BEGIN { printf "%.3f", c / o }')")
  done
  printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { printf "%s (pairs from %s to %s)", r[int((NR + 1) / 2)], r[1], r[NR] }'
}
start_load
echo "download 200 MiB under load (one busy process per core): median ratio $(paired_download)x of curl (goal >= 0.95x)"
stop_load
kill "$server_pid"; server_pid=""
rm -f "$work/files/big.bin"

# --- unpacking -------------------------------------------------------------------------------
package="$work/html.pkg"
"$unpack_bin" --write-package "$package"
BENCH_NET_PACKAGE="$package" "$unpack_bin" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/unpack.json" --benchmark_out_format=json > "$work/unpack.log" 2>&1 || { cat "$work/unpack.log"; exit 1; }
python3 - "$work/unpack.json" <<'PY'
import json, sys
# Medians of three repetitions each.
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
raw = runs["BM_RawLzmaDecode"]
for name, label in (("BM_ReadPackage", "read and check (no files written)"),
                    ("BM_UnpackPackage", "full unpack (files written, ready folder)")):
    for clock in ("real_time", "cpu_time"):
        ours = runs[name][clock]
        print(f"unpack 64 MiB payload, {label}, {clock.replace('_', ' ')}: {ours:.0f} ms, "
              f"raw liblzma decode {raw[clock]:.0f} ms, ratio {raw[clock] / ours:.2f}x of raw decode speed "
              f"(goal >= 0.95x)")
PY
# Taken in turns, so that both meet the same load; medians of 9 rounds and of the per-round ratios.
for mode in "machine as it is" "one busy process per core added"; do
  [ "$mode" != "machine as it is" ] && start_load
  read -r raw_ms unpack_ms ratio < <("$unpack_bin" --paired 9 "$package")
  stop_load
  echo "unpack 64 MiB payload, full unpack against raw decode, taken in turns ($mode): raw $raw_ms ms, unpack $unpack_ms ms, median ratio ${ratio}x of raw decode speed (goal >= 0.95x)"
done

payload=$((16 * 4 * 1024 * 1024))
pkg_size=$(stat -c %s "$package")
read -r raw_before raw_peak < <("$unpack_bin" --peak raw "$package")
read -r unpack_before unpack_peak < <("$unpack_bin" --peak unpack "$package")
awk -v rb="$raw_before" -v rp="$raw_peak" -v ub="$unpack_before" -v up="$unpack_peak" \
    -v pkg="$pkg_size" -v pay="$payload" 'BEGIN {
  held = (pkg + pay) / 1024 / 1024
  printf "peak memory above start: unpack %.1f MiB, raw decode %.1f MiB, package + payload %.1f MiB; unpack/raw %.2fx\n",
         (up - ub) / 1024, (rp - rb) / 1024, held, (up - ub) / (rp - rb)
}'
