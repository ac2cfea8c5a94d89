#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time (start until the window is mapped) and resident memory
# (half a second after that) of our window against Debian's zint-qt, each
# started ROUNDS times on a private Xvfb, the two taking turns. Prints the
# medians and the ratios ours / zint-qt.
#   bench/gui_startup.sh [ROUNDS]      (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
settle_ms=500

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target qelvo-barcode mapwatch
command -v zint-qt >/dev/null || { echo "zint-qt is missing: run scripts/setup" >&2; exit 1; }

work=$(mktemp -d /tmp/qelvo-gui-startup.XXXXXX)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.05
done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

measure() {  # name class command...
  local name=$1 class=$2
  shift 2
  build/bench/mapwatch "$class" "$settle_ms" "$@" | sed "s/^/$name /" >>"$work/runs"
}

for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    measure ours qelvo build/app/qelvo-barcode
    measure zint zint-qt zint-qt
  else
    measure zint zint-qt zint-qt
    measure ours qelvo build/app/qelvo-barcode
  fi
done

median() {  # name column
  awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/runs" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ours_ms=$(median ours 2)
zint_ms=$(median zint 2)
ours_kb=$(median ours 3)
zint_kb=$(median zint 3)
awk -v om="$ours_ms" -v zm="$zint_ms" -v ok="$ours_kb" -v zk="$zint_kb" -v r="$rounds" 'BEGIN {
  printf "medians of %d starts each\n", r
  printf "%-22s %10s %10s %8s\n", "", "ours", "zint-qt", "ratio"
  printf "%-22s %10.1f %10.1f %8.2f\n", "start to mapped (ms)", om, zm, om / zm
  printf "%-22s %10.1f %10.1f %8.2f\n", "resident memory (MB)", ok / 1024, zk / 1024, ok / zk
}'
