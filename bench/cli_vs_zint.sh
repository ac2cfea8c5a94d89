#!/usr/bin/env bash
# Times qelvo-barcode-cli against Debian's zint on the same machine, in one
# run: a batch of COUNT EAN-13 codes to SVG files and to PNG files, and one
# symbol per process. Each case runs in a folder on disk and in one on
# tmpfs, which leaves out the disk and shows the CPU's part. The two tools
# take turns run by run (the first alternating), every run starts from an
# empty folder with the disk synced, and the median of the runs is shown.
# Prints the times and the ratios; asserts nothing.
#
#   bench/cli_vs_zint.sh [BUILD_DIR] [COUNT]     (no BUILD_DIR: builds the exporter in build/)
#
# RUNS (default 7) runs per case; ONE_REPEAT (default 20) processes per
# run of the one-symbol cases; DISK_DIR (default $TMPDIR or /tmp) and
# TMPFS_DIR (default /dev/shm) the two places.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z ${1:-} ]]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target qelvo-barcode-cli
fi
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-10000}
cli=$build/cli/qelvo-barcode-cli
runs=${RUNS:-7}
repeat=${ONE_REPEAT:-20}
disk_dir=${DISK_DIR:-${TMPDIR:-/tmp}}
tmpfs_dir=${TMPFS_DIR:-/dev/shm}

for tool in "$cli" zint; do
  if ! command -v "$tool" >/dev/null; then
    echo "cli_vs_zint: '$tool' not found (build the tree, run scripts/setup)" >&2
    exit 2
  fi
done

places=()
works=()
cleanup() { for w in "${works[@]}"; do rm -rf "$w"; done; }
trap cleanup EXIT
add_place() {
  local name=$1 dir=$2
  [[ -d $dir && -w $dir ]] || { echo "cli_vs_zint: skipping $name: '$dir' is not a writable folder" >&2; return; }
  local work
  work=$(mktemp -d "$dir/qelvo-bench-XXXXXX")
  works+=("$work")
  places+=("$name:$work")
}
add_place disk "$disk_dir"
if [[ $(stat -f -c %T "$tmpfs_dir" 2>/dev/null) == tmpfs ]]; then
  add_place tmpfs "$tmpfs_dir"
else
  echo "cli_vs_zint: skipping tmpfs: '$tmpfs_dir' is not a tmpfs" >&2
fi

# Twelve random digits per line; both tools add the check digit.
codes=${works[0]}/codes.txt
awk -v n="$count" 'BEGIN { srand(20261220); for (i = 0; i < n; i++) { s = ""; for (k = 0; k < 12; k++) s = s int(rand() * 10); print s } }' >"$codes"

now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }

# run_case KIND COMMAND: milliseconds of one run in a fresh, empty out/.
# KIND batch runs the command once and checks that it wrote COUNT files;
# KIND one runs it ONE_REPEAT times and gives the time per process.
run_case() {
  local kind=$1 command=$2 t0 t1 n=1
  rm -rf out && mkdir out && sync
  [[ $kind == one ]] && n=$repeat
  t0=$(now_us)
  for ((k = 0; k < n; k++)); do
    eval "$command" >/dev/null 2>&1 || { echo "cli_vs_zint: failed: $command" >&2; exit 1; }
  done
  t1=$(now_us)
  if [[ $kind == batch ]]; then
    local made
    made=$(find out -type f | wc -l)
    ((made == count)) || { echo "cli_vs_zint: '$command' wrote $made files, not $count" >&2; exit 1; }
  fi
  awk -v a="$t0" -v b="$t1" -v n="$n" 'BEGIN { printf "%.3f\n", (b - a) / 1000 / n }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

rows=()
# bench PLACE NAME KIND OURS ZINT
bench() {
  local place=$1 name=$2 kind=$3 ours=$4 theirs=$5 r q=() z=()
  # A run of each first, untimed, to warm the caches.
  run_case "$kind" "$ours" >/dev/null || exit 1
  run_case "$kind" "$theirs" >/dev/null || exit 1
  local a b
  for ((r = 0; r < runs; r++)); do
    if ((r % 2 == 0)); then
      a=$(run_case "$kind" "$ours") || exit 1
      b=$(run_case "$kind" "$theirs") || exit 1
    else
      b=$(run_case "$kind" "$theirs") || exit 1
      a=$(run_case "$kind" "$ours") || exit 1
    fi
    q+=("$a") z+=("$b")
  done
  rows+=("$place $name $kind $(printf '%s\n' "${q[@]}" | median) $(printf '%s\n' "${z[@]}" | median)")
}

for entry in "${places[@]}"; do
  place=${entry%%:*}
  cd "${entry#*:}"
  bench "$place" batch-svg batch "'$cli' --batch '$codes' -c -o 'out/%05n.svg'" "zint --batch -b EANX -i '$codes' -o 'out/~~~~~.svg'"
  bench "$place" batch-png batch "'$cli' --batch '$codes' -c -o 'out/%05n.png'" "zint --batch -b EANX -i '$codes' -o 'out/~~~~~.png'"
  bench "$place" one-svg one "'$cli' -c -o out/one.svg 400638133393" "zint -b EANX -d 400638133393 -o out/one.svg"
  bench "$place" one-png one "'$cli' -c -o out/one.png 400638133393" "zint -b EANX -d 400638133393 -o out/one.png"
  bench "$place" one-svg-caption one "'$cli' -c --show code -o out/one.svg 400638133393" "zint -b EANX -d 400638133393 -o out/one.svg"
  bench "$place" one-info-vs-svg one "'$cli' -c -f info -o out/one.json 400638133393" "zint -b EANX -d 400638133393 -o out/one.svg"
done

echo "qelvo-barcode-cli against zint $(zint --version 2>/dev/null | head -1 | grep -o '[0-9][0-9.]*' | head -1), $count codes, $(nproc) cores, median of $runs runs (one-symbol cases: $repeat processes a run)"
for entry in "${places[@]}"; do
  echo "${entry%%:*}: ${entry#*:} ($(stat -f -c %T "${entry#*:}"))"
done
printf '%-6s %-16s %11s %11s %8s %12s\n' place case qelvo-ms zint-ms ratio qelvo-per-s
for row in "${rows[@]}"; do
  read -r place name kind q z <<<"$row"
  awk -v p="$place" -v n="$name" -v k="$kind" -v q="$q" -v z="$z" -v c="$count" 'BEGIN {
    per = (k == "batch") ? sprintf("%.0f", c / q * 1000) : "-"
    printf "%-6s %-16s %11.2f %11.2f %7.2fx %12s\n", p, n, q, z, z / q, per
  }'
done
echo "ratio = zint time / qelvo time (above 1: qelvo is faster); one-symbol times are per process"
