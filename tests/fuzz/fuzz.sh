#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the engine fuzzer with clang and runs it.
#   fuzz-engine.sh build  DIR            configure and build into DIR
#   fuzz-engine.sh replay DIR            run every seed of the corpus once
#   fuzz-engine.sh run    DIR SECONDS [FLAGS]
#                                        fuzz for SECONDS, new inputs kept in DIR/corpus
# Crashes, timeouts and slow inputs land in DIR/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?mode: build, replay or run}
dir=${2:?build directory}
seeds=$here/corpus
fuzzer=$dir/fuzz_barcode

# One input may take 10 ms of CPU (checked by the target itself); libFuzzer's
# own limits catch hangs and any allocation beyond a few megabytes.
limits=(-timeout=2 -rss_limit_mb=1024 -malloc_limit_mb=8 -max_len=256)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

case $mode in
  build)
    cmake -S "$here/project" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$dir" -j "${JOBS:-$(nproc)}"
    ;;
  replay)
    "$fuzzer" "${limits[@]}" "$seeds"/*
    ;;
  run)
    seconds=${3:?seconds}
    shift 3
    mkdir -p "$dir/corpus" "$dir/artifacts"
    "$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/" "$@" "$dir/corpus" "$seeds"
    ;;
  *)
    echo "fuzz-engine.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
