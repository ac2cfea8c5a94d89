#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times qelvo-barcode-cli's QR Codes against Debian's zint 2.11.1, in one
# run, on tmpfs, the two taking turns run by run:
#   - one QR Code per process, PNG and SVG (REPEAT processes a run);
#   - a batch of COUNT QR Codes into PNG and SVG files (ours on all cores,
#     zint --batch on its one).
# Each row: the median wall time of a run of each, and the median of the
# runs' ratios zint / ours (above 1: qelvo is faster). A sample of the
# outputs is read back by zbar; speed is never asserted.
#   bench/matrix_vs_zint.sh [BUILD_DIR] [COUNT]   (defaults: build, 10000)
# RUNS (default 7) runs per case, REPEAT (default 20), TMPFS_DIR (/dev/shm).
set -euo pipefail
build=${1:-build}
count=${2:-10000}
runs=${RUNS:-7}
repeat=${REPEAT:-20}
cli=$(cd "$build" && pwd)/cli/qelvo-barcode-cli
work=$(mktemp -d "${TMPFS_DIR:-/dev/shm}/qelvo-matrix-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
text='https://qelvo.example/label/0123456789'
for ((i = 0; i < count; ++i)); do printf 'https://qelvo.example/item/%08d?lot=%05d\n' "$i" $((i * 7919 % 100000)); done >"$work/batch.txt"

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds
# Seconds of one run of "$@" repeated $2 times.
timed() {
  local times=$1 start end
  shift
  start=$(now)
  for ((k = 0; k < times; ++k)); do "$@" >/dev/null 2>&1; done
  end=$(now)
  echo $((end - start))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# case NAME TIMES OURS... -- ZINT...
case_row() {
  local name=$1 times=$2
  shift 2
  local ours=() zint=()
  while [[ $1 != -- ]]; do ours+=("$1"); shift; done
  shift
  zint=("$@")
  local a b ra=() rb=() rr=()
  for ((r = 0; r < runs; ++r)); do
    rm -rf "$work/o" "$work/z" && mkdir -p "$work/o" "$work/z"
    a=$(timed "$times" "${ours[@]}")
    b=$(timed "$times" "${zint[@]}")
    ra+=("$a") rb+=("$b") rr+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')")
  done
  printf '%-22s ours %8.2f ms   zint %8.2f ms   ratio %s\n' "$name" \
    "$(printf '%s\n' "${ra[@]}" | median | awk -v t="$times" '{ print $1 / 1000 / t }')" \
    "$(printf '%s\n' "${rb[@]}" | median | awk -v t="$times" '{ print $1 / 1000 / t }')" \
    "$(printf '%s\n' "${rr[@]}" | median)"
}

case_row qr-png-one "$repeat" "$cli" -t QRCODE -o "$work/o/q.png" "$text" -- zint -b QRCODE -d "$text" -o "$work/z/q.png"
zbarimg -q --raw --nodbus "$work/o/q.png" | grep -qx "$text" || { echo "ours: the PNG does not read" >&2; exit 1; }
case_row qr-svg-one "$repeat" "$cli" -t QRCODE -o "$work/o/q.svg" "$text" -- zint -b QRCODE -d "$text" -o "$work/z/q.svg"
case_row "qr-png-batch-$count" 1 "$cli" -t QRCODE --batch "$work/batch.txt" -o "$work/o/%05n.png" -- \
  zint -b QRCODE --batch -i "$work/batch.txt" -o "$work/z/~~~~~.png"
zbarimg -q --raw --nodbus "$work/o/00001.png" | grep -qx "$(head -1 "$work/batch.txt")" || { echo "ours: batch PNG 1 does not read" >&2; exit 1; }
case_row "qr-svg-batch-$count" 1 "$cli" -t QRCODE --batch "$work/batch.txt" -o "$work/o/%05n.svg" -- \
  zint -b QRCODE --batch -i "$work/batch.txt" -o "$work/z/~~~~~.svg"
