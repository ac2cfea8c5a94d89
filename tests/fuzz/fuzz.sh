#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzzers with clang and runs them: fuzz_barcode (the engine)
# and fuzz_cli (the exporter's options, Produce and batch reader).
#   fuzz.sh build  DIR                  configure and build into DIR
#   fuzz.sh replay DIR TARGET           run every seed of TARGET's corpus once
#   fuzz.sh run    DIR TARGET SECONDS [FLAGS]
#                                       fuzz for SECONDS, new inputs kept in DIR/corpus-TARGET
# TARGET is barcode or cli; its seeds are in corpus-TARGET/ here. Crashes,
# timeouts and slow inputs land in DIR/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?mode: build, replay or run}
dir=${2:?build directory}

# Texts of a few kilobytes are tried. The engine's target checks its own
# time (10 ms and 50 µs a byte of CPU); libFuzzer's limits catch hangs and
# any allocation beyond what such a text needs. The exporter's messages
# for refused lines would flood the log: its standard error is closed
# (libFuzzer's reports still come).
limits() {
  case $1 in
    barcode) echo -timeout=3 -rss_limit_mb=1024 -malloc_limit_mb=64 -max_len=8192 ;;
    cli) echo -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len=8192 -close_fd_mask=2 ;;
    *) echo "fuzz.sh: unknown target $1" >&2; exit 2 ;;
  esac
}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

case $mode in
  build)
    cmake -S "$here/project" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$dir" -j "${JOBS:-$(nproc)}"
    ;;
  replay)
    target=${3:?target: barcode or cli}
    read -ra flags <<<"$(limits "$target")"
    "$dir/fuzz_$target" "${flags[@]}" "$here/corpus-$target"/*
    ;;
  run)
    target=${3:?target: barcode or cli}
    seconds=${4:?seconds}
    shift 4
    read -ra flags <<<"$(limits "$target")"
    mkdir -p "$dir/corpus-$target" "$dir/artifacts"
    "$dir/fuzz_$target" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$target-" "$@" "$dir/corpus-$target" "$here/corpus-$target"
    ;;
  *)
    echo "fuzz.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
