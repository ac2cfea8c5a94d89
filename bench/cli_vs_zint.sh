#!/usr/bin/env bash
# Times qelvo-barcode-cli against Debian's zint on the same machine, in one
# run: a batch of 10,000 EAN-13 codes to SVG files and to PNG files, and
# one symbol per process. Prints the times and the ratios; asserts nothing.
# Every run starts from an empty folder with the disk synced, so neither
# tool pays for the writeback of the run before.
#
#   bench/cli_vs_zint.sh [BUILD_DIR] [COUNT]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-10000}
cli=$build/cli/qelvo-barcode-cli
runs=${RUNS:-5}

for tool in "$cli" zint hyperfine; do
  if ! command -v "$tool" >/dev/null; then
    echo "cli_vs_zint: '$tool' not found (build the tree, run scripts/setup)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qelvo-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Twelve random digits per line; both tools add the check digit.
awk -v n="$count" 'BEGIN { srand(20261220); for (i = 0; i < n; i++) { s = ""; for (k = 0; k < 12; k++) s = s int(rand() * 10); print s } }' >codes.txt

results=()
# bench NAME OURS ZINT: each command runs in a fresh, empty out/.
bench() {
  local name=$1 ours=$2 theirs=$3
  hyperfine --style basic --runs "$runs" --warmup 1 --prepare 'rm -rf out && mkdir out && sync' \
    --export-csv "$name.csv" --command-name qelvo "$ours" --command-name zint "$theirs" >/dev/null
  results+=("$name")
}

bench batch-svg "'$cli' --batch codes.txt -c -o 'out/%05n.svg'" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.svg'"
bench batch-png "'$cli' --batch codes.txt -c -o 'out/%05n.png'" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.png'"
bench one-svg "'$cli' -c -o out/one.svg 400638133393" "zint -b EANX -d 400638133393 -o out/one.svg"
bench one-png "'$cli' -c -o out/one.png 400638133393" "zint -b EANX -d 400638133393 -o out/one.png"
bench one-info-vs-svg "'$cli' -c -f info -o out/one.json 400638133393" "zint -b EANX -d 400638133393 -o out/one.svg"

echo "qelvo-barcode-cli against zint $(zint --version 2>/dev/null | head -1 | grep -o '[0-9][0-9.]*' | head -1), $count codes, $(nproc) cores, $runs runs each"
printf '%-18s %12s %12s %10s %14s\n' case qelvo-ms zint-ms ratio qelvo-per-s
for name in "${results[@]}"; do
  awk -F, -v name="$name" -v count="$count" '
    NR > 1 { mean[$1] = $2 }
    END {
      q = mean["qelvo"]; z = mean["zint"]
      per = (name ~ /^batch/) ? sprintf("%.0f", count / q) : "-"
      printf "%-18s %12.2f %12.2f %9.2fx %14s\n", name, q * 1000, z * 1000, z / q, per
    }' "$name.csv"
done
echo "ratio = zint time / qelvo time (above 1: qelvo is faster)"
