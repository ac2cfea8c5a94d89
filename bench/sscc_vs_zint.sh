#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A batch of COUNT SSCC-18 labels (GS1-128 with its (00) text) against
# `zint --batch -b NVE18`, PNG and SVG files, on all cores and on one thread
# (-j 1), on tmpfs; and as one PDF of COUNT pages, which is how a batch
# prints, against zint's EPS file a label (it writes no PDF). The tools take turns run by run; the median of RUNS runs
# is shown, and ratio = zint's time / ours (above 1: qelvo is faster). A
# sample of each tool's PNG files is read back by zbar as the SSCC with its
# check digit. Prints figures, asserts nothing about speed.
#
#   bench/sscc_vs_zint.sh [BUILD_DIR] [COUNT]     (default build/ and 10000)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-10000}
cli=$build/cli/qelvo-barcode-cli
runs=${RUNS:-7}
tmpfs_dir=${TMPFS_DIR:-/dev/shm}
for tool in "$cli" zint zbarimg qpdf; do
  command -v "$tool" >/dev/null || { echo "sscc_vs_zint: '$tool' not found" >&2; exit 2; }
done

work=$(mktemp -d "$tmpfs_dir/qelvo-sscc-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "sscc_vs_zint: $*" >&2; exit 1; }

# An extension digit of 0 and 16 random digits; both tools add the check digit.
awk -v n="$count" 'BEGIN { srand(18); for (i = 0; i < n; i++) { s = "0"; for (k = 0; k < 16; k++) s = s int(rand() * 10); print s } }' >sscc.txt

now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
run_ms() {
  rm -rf out && mkdir out
  local t0 t1
  t0=$(now_us)
  eval "$1" >/dev/null 2>&1 || fail "failed: $1"
  t1=$(now_us)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) / 1000 }'
}
check_pngs() {
  local made step i digits file
  made=$(find out -name '*.png' | wc -l)
  ((made == count)) || fail "$1: $made PNG files, not $count"
  step=$((count / 10 > 0 ? count / 10 : 1))
  for ((i = 1; i <= count; i += step)); do
    digits=$(sed -n "${i}p" sscc.txt)
    file=$(printf 'out/%05d.png' "$i")
    zbarimg -q --raw --nodbus "$file" 2>/dev/null | grep -q "^00$digits[0-9]$" || fail "$1: $file does not read as (00)$digits"
  done
}

printf '%-14s %10s %10s %7s\n' case "ours ms" "zint ms" ratio
pair() {
  local name=$1 ours=$2 theirs=$3 ext=$4 r q=() z=() ratios=()
  run_ms "$ours" >/dev/null
  run_ms "$theirs" >/dev/null
  for ((r = 0; r < runs; r++)); do
    if ((r % 2 == 0)); then q+=("$(run_ms "$ours")"); z+=("$(run_ms "$theirs")")
    else z+=("$(run_ms "$theirs")"); q+=("$(run_ms "$ours")"); fi
    ratios+=("$(awk -v a="${q[r]}" -v b="${z[r]}" 'BEGIN { printf "%.3f\n", b / a }')")
  done
  if [[ $ext == png ]]; then
    run_ms "$ours" >/dev/null && check_pngs ours
    run_ms "$theirs" >/dev/null && check_pngs zint
  elif [[ $ext == pdf ]]; then
    run_ms "$ours" >/dev/null
    [[ $(qpdf --show-npages out/labels.pdf) == "$count" ]] || fail "ours: labels.pdf has not $count pages"
  fi
  printf '%-14s %10s %10s %7s\n' "$name" "$(printf '%s\n' "${q[@]}" | median)" \
    "$(printf '%s\n' "${z[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | median)"
}
for ext in png svg; do
  pair "$ext-all" "$cli -t SSCC18 --batch sscc.txt -o 'out/%05n.$ext'" "zint --batch -b NVE18 -i sscc.txt -o 'out/~~~~~.$ext'" "$ext"
  pair "$ext-j1" "$cli -t SSCC18 --batch sscc.txt -j 1 -o 'out/%05n.$ext'" "zint --batch -b NVE18 -i sscc.txt -o 'out/~~~~~.$ext'" "$ext"
done
pair pdf-all "$cli -t SSCC18 --batch sscc.txt -o out/labels.pdf" "zint --batch -b NVE18 -i sscc.txt -o 'out/~~~~~.eps'" pdf
pair pdf-j1 "$cli -t SSCC18 --batch sscc.txt -j 1 -o out/labels.pdf" "zint --batch -b NVE18 -i sscc.txt -o 'out/~~~~~.eps'" pdf
echo "$count labels a batch; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
