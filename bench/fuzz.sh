#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the engine for as long as asked (default ten minutes), keeping what
# it learns in build-fuzz/corpus; crashes and slow inputs land in
# build-fuzz/artifacts/. Replay one with: build-fuzz/fuzz_barcode FILE
#   bench/fuzz.sh [SECONDS] [extra libFuzzer flags, e.g. -jobs=4 -workers=4]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
tests/fuzz/fuzz-engine.sh build build-fuzz
tests/fuzz/fuzz-engine.sh run build-fuzz "$seconds" "$@"
