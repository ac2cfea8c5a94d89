#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times qelvo-barcode-cli against Debian's zint (and GNU barcode for the
# PDF of many pages) on the same machine, in one run, on tmpfs:
#   - one EAN-13 with its digits per process, as SVG, PNG and PDF (zint: EPS);
#   - one symbol with its text per process for each of the 23 symbologies (SVG);
#   - a batch of COUNT EAN-13 with text, SVG and PNG files, all cores and -j 1;
#   - what the files of a -j 1 SVG batch alone cost the kernel (floor-files-*);
#   - peak memory and time of batches of 10,000, 100,000 and 1,000,000 lines;
#   - a PDF of COUNT pages against GNU barcode's PostScript of the same codes.
# The tools take turns run by run (the first alternating) and the median of
# the runs is shown; ratio = their time / ours (above 1: qelvo is faster),
# the median of the runs' ratios, each of a run of ours and the peer's run
# beside it, so that a machine whose speed drifts during a case moves both.
# Every output is checked: each SVG with xmllint, the PDF with qpdf, a sample
# of PNG files and PDF pages read back by zbar. Prints figures, asserts
# nothing about speed; a wrong output stops it.
#
#   bench/cli_vs_zint.sh [BUILD_DIR] [COUNT]   (no BUILD_DIR: builds the exporter in build/)
#
# RUNS (default 7) runs per case; ONE_REPEAT (default 20) processes per run
# of the one-symbol cases; TMPFS_DIR (default /dev/shm); CLI the exporter to
# time (default BUILD_DIR/cli/qelvo-barcode-cli; e.g. an install's, stripped
# as the package is, its twin beside it as installed); START_ONLY=1 stops
# after the one-symbol-per-process rows.
# The floor-* rows time a program that does nothing, linked whole as the
# exporter is (static-pie), dynamically with the system's libstdc++ as its
# twin is, or with libzint as any program drawing matrix symbols on it must
# be, against zint: no program linked that way starts faster than its row
# says. The one-qr row is a QR Code handed from the exporter to its twin.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z ${1:-} ]]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" --target qelvo-barcode-cli
fi
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-10000}
cli=${CLI:-$build/cli/qelvo-barcode-cli}
runs=${RUNS:-7}
repeat=${ONE_REPEAT:-20}
tmpfs_dir=${TMPFS_DIR:-/dev/shm}

for tool in "$cli" zint barcode xmllint zbarimg pdftoppm qpdf gcc g++ /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "cli_vs_zint: '$tool' not found (build the tree, run scripts/setup)" >&2
    exit 2
  fi
done
if [[ $(stat -f -c %T "$tmpfs_dir" 2>/dev/null) != tmpfs ]]; then
  echo "cli_vs_zint: '$tmpfs_dir' is not a tmpfs (set TMPFS_DIR)" >&2
  exit 2
fi

work=$(mktemp -d "$tmpfs_dir/qelvo-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "cli_vs_zint: $*" >&2; exit 1; }

# Twelve random digits per line; every tool adds the check digit.
make_codes() { awk -v n="$1" 'BEGIN { srand(20261220); for (i = 0; i < n; i++) { s = ""; for (k = 0; k < 12; k++) s = s int(rand() * 10); print s } }'; }
make_codes "$count" >codes.txt

now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run_case N COMMAND: milliseconds per run of COMMAND, run N times in a
# fresh, empty out/.
run_case() {
  local n=$1 command=$2 t0 t1
  rm -rf out && mkdir out
  t0=$(now_us)
  for ((k = 0; k < n; k++)); do
    eval "$command" >/dev/null 2>&1 || fail "failed: $command"
  done
  t1=$(now_us)
  awk -v a="$t0" -v b="$t1" -v n="$n" 'BEGIN { printf "%.3f\n", (b - a) / 1000 / n }'
}

rows=()
# pair NAME N OURS THEIRS [CHECK]: both timed in turns; CHECK runs on the
# out/ of one more run of each ("ours" or "theirs" as its argument).
pair() {
  local name=$1 n=$2 ours=$3 theirs=$4 check=${5:-} r q=() z=() a b
  run_case "$n" "$ours" >/dev/null
  run_case "$n" "$theirs" >/dev/null
  for ((r = 0; r < runs; r++)); do
    if ((r % 2 == 0)); then
      a=$(run_case "$n" "$ours")
      b=$(run_case "$n" "$theirs")
    else
      b=$(run_case "$n" "$theirs")
      a=$(run_case "$n" "$ours")
    fi
    q+=("$a") z+=("$b")
  done
  if [[ -n $check ]]; then
    run_case 1 "$ours" >/dev/null && $check ours
    run_case 1 "$theirs" >/dev/null && $check theirs
  fi
  local ratios=()
  for ((r = 0; r < runs; r++)); do
    ratios+=("$(awk -v a="${q[r]}" -v b="${z[r]}" 'BEGIN { printf "%.4f\n", b / a }')")
  done
  rows+=("$name $(printf '%s\n' "${q[@]}" | median) $(printf '%s\n' "${z[@]}" | median) $(printf '%s\n' "${ratios[@]}" | median)")
}

# --- checks of the outputs ---
check_svgs() { # every SVG in out/ parses
  local files=(out/*.svg)
  [[ -e ${files[0]} ]] || fail "$1: no SVG written"
  printf '%s\0' "${files[@]}" | xargs -0 -n 2000 xmllint --noout || fail "$1: an SVG does not parse"
}
check_pngs() { # the files' count, and a sample read back by zbar as the code
  local made
  made=$(find out -name '*.png' | wc -l)
  ((made == count)) || fail "$1: $made PNG files, not $count"
  local step=$((count / 10 > 0 ? count / 10 : 1)) i code file
  for ((i = 1; i <= count; i += step)); do
    code=$(sed -n "${i}p" codes.txt)
    file=$(printf 'out/%05d.png' "$i")
    zbarimg -q --raw "$file" 2>/dev/null | grep -q "^$code" || fail "$1: $file does not read as $code"
  done
}
check_batch_svgs() {
  local made
  made=$(find out -name '*.svg' | wc -l)
  ((made == count)) || fail "$1: $made SVG files, not $count"
  check_svgs "$1"
}
check_one() { # out/one.* exists and reads
  local file
  file=$(ls out/one.* 2>/dev/null | head -1)
  [[ -s $file ]] || fail "$1: nothing written"
  case $file in
    *.svg) xmllint --noout "$file" || fail "$1: $file does not parse" ;;
    *.png) zbarimg -q --raw "$file" 2>/dev/null | grep -q '^400638133393' || fail "$1: $file does not read" ;;
    *.pdf) qpdf --check "$file" >/dev/null || fail "$1: $file fails qpdf --check"
           pdftoppm -r 300 -png -singlefile "$file" out/page 2>/dev/null && zbarimg -q --raw out/page.png 2>/dev/null | grep -q '^400638133393' ||
             fail "$1: $file does not read" ;;
  esac
}
check_pdf_pages() { # ours: qpdf --check and a sample of pages read back
  [[ $1 == ours ]] || { [[ -s out/all.ps ]] || fail "GNU barcode wrote nothing"; return; }
  qpdf --check out/all.pdf >/dev/null || fail "the PDF fails qpdf --check"
  local step=$((count / 5 > 0 ? count / 5 : 1)) page code
  for ((page = 1; page <= count; page += step)); do
    code=$(sed -n "${page}p" codes.txt)
    pdftoppm -r 300 -f "$page" -l "$page" -png -singlefile out/all.pdf out/page
    zbarimg -q --raw out/page.png 2>/dev/null | grep -q "^$code" || fail "PDF page $page does not read as $code"
  done
}

q="'$cli'"
# --- what start-up costs a program that does nothing, linked each way ---
echo 'int main() {}' >empty.cpp
printf '#include <zint.h>\nint main(int argc, char** argv) { (void)argv; if (argc > 99) ZBarcode_Delete(ZBarcode_Create()); }\n' >empty-zint.c
g++ -O2 -static-pie empty.cpp -o empty-static-pie
g++ -O2 empty.cpp -o empty-cxx -Wl,--no-as-needed -lstdc++
gcc -O2 empty-zint.c -o empty-zint -lzint
pair floor-static-pie "$repeat" "./empty-static-pie" "zint -b EANX -d 400638133393 -o out/one.png"
pair floor-cxx-shared "$repeat" "./empty-cxx" "zint -b EANX -d 400638133393 -o out/one.png"
pair floor-zint-shared-vs-qr "$repeat" "./empty-zint" "zint -b QRCODE -d 'Qelvo 2-D' -o out/one.png"

# --- one EAN-13 with its digits per process; one QR Code, handed over ---
pair one-png "$repeat" "$q -o out/one.png 400638133393" "zint -b EANX -d 400638133393 -o out/one.png" check_one
pair one-svg "$repeat" "$q -o out/one.svg 400638133393" "zint -b EANX -d 400638133393 -o out/one.svg" check_one
pair one-pdf-vs-eps "$repeat" "$q -o out/one.pdf 400638133393" "zint -b EANX -d 400638133393 -o out/one.eps" check_one
pair one-qr-png "$repeat" "$q -t QRCODE -o out/one.png 'Qelvo 2-D'" "zint -b QRCODE -d 'Qelvo 2-D' -o out/one.png"
if [[ ${START_ONLY:-} == 1 ]]; then
  echo "qelvo-barcode-cli ($cli) against zint, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), median of $runs runs of $repeat processes, on $tmpfs_dir"
  printf '%-34s %11s %11s %8s\n' case qelvo-ms peer-ms ratio
  for row in "${rows[@]}"; do
    read -r name a b ratio <<<"$row"
    awk -v n="$name" -v q="$a" -v z="$b" -v r="$ratio" 'BEGIN { printf "%-34s %11.3f %11.3f %7.2fx\n", n, q, z, r }'
  done
  exit 0
fi

# --- each symbology with its text, one per process (ours, zint's number,
# data, and zint's data where it differs: zint takes UPC-E's number system as
# a leading digit, ours by the type; both compute the check digit) ---
symbologies=(
  "Code_2_5_interleaved 3 12345678" "Code_2_5_industrial 7 1234567" "Code_2_5_matrix 2 1234567"
  "Code39 8 CODE39" "Code39Extended 9 Code39" "Code128A 20 CODE128" "Code128B 20 Code128"
  "Code128C 20 12345678" "Code93 25 CODE93" "Code93Extended 25 Code93" "CodeMSI 47 1234567"
  "CodePostNet 40 12345" "CodeCodabar 18 A40156B" "CodeEAN8 13 1234567" "CodeEAN13 13 400638133393"
  "CodeUPC_A 34 01234567890" "CodeUPC_E0 37 123456 123456" "CodeUPC_E1 37 123456 1123456" "CodeUPC_Supp2 13 12"
  "CodeUPC_Supp5 13 12345" "CodeEAN128A 20 CODE128" "CodeEAN128B 20 Code128" "CodeEAN128C 20 12345678"
)
sweep_runs=$(((runs + 1) / 2))
for entry in "${symbologies[@]}"; do
  read -r type number data peer_data <<<"$entry"
  saved=$runs runs=$sweep_runs
  pair "type-$type" $((repeat / 2)) "$q -t $type --show code -o out/one.svg '$data'" "zint -b $number -d '${peer_data:-$data}' -o out/one.svg" check_svgs
  runs=$saved
done

# --- batches of COUNT EAN-13 with text ---
pair batch-svg 1 "$q --batch codes.txt -c --show code -o 'out/%05n.svg'" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.svg'" check_batch_svgs
pair batch-png 1 "$q --batch codes.txt -c --show code -o 'out/%05n.png'" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.png'" check_pngs
pair batch-svg-j1 1 "$q --batch codes.txt -j 1 -c --show code -o 'out/%05n.svg'" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.svg'" check_batch_svgs
pair batch-png-j1 1 "$q --batch codes.txt -j 1 -c --show code -o 'out/%05n.png'" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.png'" check_pngs
# What the kernel alone costs a one-thread batch of files of our SVG's size:
# written whole or not at all as the exporter writes them, and plainly.
"$cli" -c --show code -o svg-size.svg 400638133393
gcc -O2 "$root/bench/write_files.c" -o write-files
pair floor-files-atomic-j1 1 "./write-files atomic $count $(stat -c %s svg-size.svg) out" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.svg'"
pair floor-files-plain-j1 1 "./write-files plain $count $(stat -c %s svg-size.svg) out" "zint --batch -b EANX -i codes.txt -o 'out/~~~~~.svg'"

# --- a PDF of COUNT pages against GNU barcode's PostScript ---
pair pdf-pages-vs-ps 1 "$q --batch codes.txt -c --show code -o out/all.pdf" "barcode -e ean13 -i codes.txt -o out/all.ps" check_pdf_pages
peak_kb() { /usr/bin/time -f %M sh -c "$1 >/dev/null 2>&1" 2>&1 | tail -1; }
rm -rf out && mkdir out
pdf_ours_kb=$(peak_kb "$q --batch codes.txt -c --show code -o out/all.pdf")
pdf_gnu_kb=$(peak_kb "barcode -e ean13 -i codes.txt -o out/all.ps")

# --- peak memory and time against the batch's length ---
scale_rows=()
for n in 10000 100000 1000000; do
  make_codes "$n" >lines.txt
  for format in lines info; do
    t0=$(now_us)
    kb=$(peak_kb "$q --batch lines.txt -c -f $format -o out/all.$format")
    t1=$(now_us)
    got=$(wc -l <"out/all.$format")
    ((got == n)) || fail "$format batch of $n lines wrote $got records"
    scale_rows+=("$n $format $(((t1 - t0) / 1000)) $kb")
  done
done
rm -f lines.txt out/all.*

echo "qelvo-barcode-cli against zint $(zint --version 2>/dev/null | head -1 | grep -o '[0-9][0-9.]*' | head -1) and GNU barcode $(barcode --version 2>&1 | grep -o "barcode [0-9][0-9.]*" | head -1 | cut -d" " -f2), $count codes, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), median of $runs runs (one-symbol cases: $repeat processes a run; symbologies: $sweep_runs runs of $((repeat / 2))), on $tmpfs_dir"
printf '%-34s %11s %11s %8s\n' case qelvo-ms peer-ms ratio
for row in "${rows[@]}"; do
  read -r name a b ratio <<<"$row"
  awk -v n="$name" -v q="$a" -v z="$b" -v r="$ratio" 'BEGIN { printf "%-34s %11.2f %11.2f %7.2fx\n", n, q, z, r }'
done
echo "one-* and type-* times are per process; batch-* write $count files; pdf-pages-vs-ps one file of $count pages"
echo "peak memory of the PDF of $count pages: qelvo $pdf_ours_kb KB, GNU barcode (PostScript) $pdf_gnu_kb KB"
printf '%-9s %-6s %9s %9s %12s\n' lines format ms peak-KB us-per-line
for row in "${scale_rows[@]}"; do
  read -r n format ms kb <<<"$row"
  awk -v n="$n" -v f="$format" -v ms="$ms" -v kb="$kb" 'BEGIN { printf "%-9s %-6s %9d %9d %12.2f\n", n, f, ms, kb, ms * 1000 / n }'
done
