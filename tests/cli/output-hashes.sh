#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The exporter's outputs as a table of SHA-256 sums, one option set a line,
# to hold the bytes of every format still while the code around them moves.
#
#   tests/cli/output-hashes.sh print EXPORTER        the table, to standard output
#   tests/cli/output-hashes.sh check EXPORTER TABLE  exit 1 and the rows that differ
#
# Each option set writes into an empty folder; the sum covers the exit
# status, standard output and error, and each file written (by name). An option set
# whose outputs change on purpose takes its new sum from `print`.
set -euo pipefail
mode=${1:?print or check} cli=$(realpath "${2:?the exporter}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '400638133393\n590123412345\n978014300723\n12a\n\n4006381333932\n' >"$work/codes.txt"

# One option set a line; CODES stands for the batch file.
cases() {
  cat <<'CASES'
-f lines 400638133393
-f lines -c 400638133393
-f info 400638133393
-f info -t Code128B Ab1-TEST
-f info -t Code39 --lenient Ab1
-f lines -t CodeCodabar A40156B
-f lines -t CodeMSI --check-method none 1234567
-f lines -t Code_2_5_interleaved -r 3 12345678
-o o.svg 400638133393
-o o.svg -c --show none 400638133393
-o o.svg 978014300723+51299
-o o.svg -t UPCA --addon 12 01234567890
-o o.svg -t UPC_E0 123456
-o o.svg -t EAN8 --xdim 0.5 -H 20mm 9638507
-o o.svg -t Code39 --stars CODE39
-o o.svg --fg navy --bg #ffffcc 400638133393
-o o.svg --layout classic --show both -a 90 400638133393
-o o.svg --layout classic --show type -a 30 -t Code93 CODE93
-o o.svg -t CodePostNet 90210
-o o.png 400638133393
-o o.png -m 3 --scale 2 978014300723+51299
-o o.png -t CODE128 -m 3 Hello128
-o o.png -t UPC_E1 --quiet-zone 12 123456
-o o.png --fg #203040 --bg yellow -t EAN8 9638507
-o o.png --layout classic --show both -a 90 400638133393
-o o.png --layout classic --show code -a 45 --dpi 300 -t Code39Extended Code39
-o o.png --layout classic -m 1 -H 30 -t CodeEAN128C 12345678
-o o.pdf 400638133393
-o o.pdf -t UPCA --addon 12 01234567890
-o o.pdf --xdim 0.25 -t Code128B Ab1-TEST
-o o.pdf --layout classic --show both -a 270 -t CodeCodabar A40156B
-o o.pdf --fg green --bg white --lenient -t Code_2_5_industrial 1234567
-o o.svg --verify -t EAN13 400638133393
-o o.svg --strict --layout classic -t Code39 AB1
-o o.png 4006381333932
-o o.png -t Code39 Ab1
-f lines -t Code_2_5_interleaved -c 1234567890123
-f info -t CodeCodabar -c A40156B
-f lines -t UPC_E0 01234565
-o o.png --verify --simulate-print 203 400638133393
-o o.png --strict --quiet-zone 0 400638133393
--batch CODES -f lines -o all.txt
--batch CODES -f info -o all.json
--batch CODES -c -o all.pdf
--batch CODES -c -j 3 -o %05n.png
--batch CODES -c --layout classic --show code -o %s.svg
CASES
}

row() { # ARGS...: the sum of what one run leaves
  local dir=$work/run status
  rm -rf "$dir" && mkdir "$dir"
  status=0
  (cd "$dir" && "$cli" "$@" >"$work/stdout" 2>"$work/stderr") || status=$?
  {
    echo "status $status"
    sha256sum <"$work/stdout"
    sha256sum <"$work/stderr"
    (cd "$dir" && find . -type f | LC_ALL=C sort | while read -r f; do echo "$f $(sha256sum <"$f")"; done)
  } | sha256sum | cut -d' ' -f1
}

table() {
  local line args
  while IFS= read -r line; do
    read -r -a args <<<"${line//CODES/../codes.txt}"
    echo "$(row "${args[@]}")  $line"
  done < <(cases)
}

case $mode in
  print) table ;;
  check)
    expected=${3:?the table}
    if ! diff <(table) "$expected" >"$work/diff"; then
      echo "outputs differ from $expected:" >&2
      cat "$work/diff" >&2
      exit 1
    fi ;;
  *) echo "output-hashes: print or check" >&2; exit 2 ;;
esac
