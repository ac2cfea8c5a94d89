#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The matrix symbols' read-back at length: the CTest cases that read random
# data back (zxing-cpp, and zbar for QR Code) run with ROUNDS inputs per
# symbology instead of 1000: the engine's scene, the exporter's PNG raster
# at 2 pixels a module, and a quarter as many PDF pages rasterised at 300 dpi
# by pdftoppm.
#   bench/matrix_readback.sh [BUILD_DIR] [ROUNDS]   (defaults: build, 10000)
set -euo pipefail
build=${1:-build}
rounds=${2:-10000}
export QELVO_MATRIX_ROUNDS=$rounds QT_QPA_PLATFORM=offscreen
"$build/tests/matrix/test_matrix_symbol" --gtest_filter='MatrixSymbol.Random*'
"$build/tests/cli/test_cli" --gtest_filter='CliMatrix.Random*:*CliMatrixPdf*'
