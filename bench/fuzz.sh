#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the engine (barcode) or the exporter (cli) for as long as asked
# (default ten minutes), keeping what it learns in build-fuzz/corpus-TARGET;
# crashes and slow inputs land in build-fuzz/artifacts/. Replay one with:
# build-fuzz/fuzz_TARGET FILE
#   bench/fuzz.sh [SECONDS] [TARGET] [extra libFuzzer flags, e.g. -jobs=4 -workers=4]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
target=${2:-barcode}
shift 2 || shift $# || true
tests/fuzz/fuzz.sh build build-fuzz
tests/fuzz/fuzz.sh run build-fuzz "$target" "$seconds" "$@"
