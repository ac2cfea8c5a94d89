#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A batch of COUNT QR Codes (URLs of 45 characters, version 3, 2 pixels a
# module with the 4-module quiet zone: 74 x 74 pixels from each tool) as PNG
# files on tmpfs, in one run:
#   - ours on all cores and on one thread (-j 1) against `zint --batch`,
#     taking turns run by run (RUNS runs, default 7);
#   - ours on all cores and on one thread against bwip-js's toBuffer in one
#     Node process (bench/bwipjs_qr_batch.js), each bwip-js run between a run
#     of ours of each kind (BWIP_RUNS runs, default 3: bwip-js takes about a
#     minute for 10,000).
# Medians of wall time; ratio = the peer's time / ours (above 1: qelvo is
# faster), the median of the runs' own ratios. A sample of every tool's
# files is read back by zbar as its line. Prints figures, asserts nothing
# about speed. bwip-js comes from npm: scripts/bwip-js installs it.
#
#   bench/qr_batch_vs_peers.sh [BUILD_DIR] [COUNT]     (default build/ and 10000)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-10000}
cli=$build/cli/qelvo-barcode-cli
runs=${RUNS:-7}
bwip_runs=${BWIP_RUNS:-3}
tmpfs_dir=${TMPFS_DIR:-/dev/shm}
export BWIPJS_DIR=${BWIPJS_DIR:-$root/tests/bwipjs/node_modules}
for tool in "$cli" zint zbarimg node; do
  command -v "$tool" >/dev/null || { echo "qr_batch_vs_peers: '$tool' not found" >&2; exit 2; }
done
[[ -d $BWIPJS_DIR/bwip-js ]] || { echo "qr_batch_vs_peers: bwip-js not in $BWIPJS_DIR (run scripts/bwip-js)" >&2; exit 2; }

work=$(mktemp -d "$tmpfs_dir/qelvo-qr-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "qr_batch_vs_peers: $*" >&2; exit 1; }

for ((i = 0; i < count; ++i)); do printf 'https://qelvo.example/item/%08d?lot=%05d\n' "$i" $((i * 7919 % 100000)); done >qr.txt

ours_all="$cli -t QRCODE --batch qr.txt -o 'out/%05n.png'"
ours_j1="$cli -t QRCODE --batch qr.txt -j 1 -o 'out/%05n.png'"
zint_batch="zint -b QRCODE --batch -i qr.txt --quietzones -o 'out/~~~~~.png'"
bwip="node '$root/bench/bwipjs_qr_batch.js' qr.txt out"

now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b / a }'; }
run_ms() {
  rm -rf out && mkdir out
  local t0 t1
  t0=$(now_us)
  eval "$1" >/dev/null 2>&1 || fail "failed: $1"
  t1=$(now_us)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) / 1000 }'
}
# The files of the run just made: COUNT of them, a tenth read back by zbar.
check_pngs() {
  local made step i text file
  made=$(find out -name '*.png' | wc -l)
  ((made == count)) || fail "$1: $made PNG files, not $count"
  step=$((count / 10 > 0 ? count / 10 : 1))
  for ((i = 1; i <= count; i += step)); do
    text=$(sed -n "${i}p" qr.txt)
    file=$(printf 'out/%05d.png' "$i")
    zbarimg -q --raw --nodbus "$file" 2>/dev/null | grep -qxF "$text" || fail "$1: $file does not read as $text"
  done
}

for tool in ours_all zint_batch bwip; do
  run_ms "${!tool}" >/dev/null && check_pngs "$tool"
done
[[ $(file -b out/00001.png) == *"74 x 74"* ]] || fail "bwip-js's picture is not 74 x 74 pixels"

printf '%-24s %10s %10s %8s\n' case "ours ms" "peer ms" ratio
row() { printf '%-24s %10s %10s %8s\n' "$1" "$(printf '%s\n' $2 | median)" "$(printf '%s\n' $3 | median)" "$(printf '%s\n' $4 | median)"; }

# Against zint, ours of both kinds and zint in turns.
qa=() qj=() z=() ra=() rj=()
run_ms "$ours_all" >/dev/null
for ((r = 0; r < runs; r++)); do
  if ((r % 2 == 0)); then a=$(run_ms "$ours_all"); j=$(run_ms "$ours_j1"); b=$(run_ms "$zint_batch")
  else b=$(run_ms "$zint_batch"); j=$(run_ms "$ours_j1"); a=$(run_ms "$ours_all"); fi
  qa+=("$a") qj+=("$j") z+=("$b") ra+=("$(ratio "$a" "$b")") rj+=("$(ratio "$j" "$b")")
done
row "png-all vs zint" "${qa[*]}" "${z[*]}" "${ra[*]}"
row "png-j1 vs zint" "${qj[*]}" "${z[*]}" "${rj[*]}"

# Against bwip-js, each of its runs between one of ours of each kind.
qa=() qj=() w=() ra=() rj=()
for ((r = 0; r < bwip_runs; r++)); do
  a=$(run_ms "$ours_all"); b=$(run_ms "$bwip"); j=$(run_ms "$ours_j1")
  qa+=("$a") qj+=("$j") w+=("$b") ra+=("$(ratio "$a" "$b")") rj+=("$(ratio "$j" "$b")")
done
row "png-all vs bwip-js" "${qa[*]}" "${w[*]}" "${ra[*]}"
row "png-j1 vs bwip-js" "${qj[*]}" "${w[*]}" "${rj[*]}"
echo "$count QR Codes a batch; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
