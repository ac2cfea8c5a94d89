// SPDX-License-Identifier: MIT
// What a scanner reads from a matrix symbol, compared with its data.
#pragma once

#include <cstdint>
#include <vector>

#include "MatrixSymbol.h"
#include "ScanCheck.h"

namespace qelvo {

// zxing-cpp 1.4 reads QR Code, Data Matrix, PDF417 and Aztec; neither
// Micro QR nor MicroPDF417.
bool HasMatrixDecoder(TMatrixType typ);

// What zxing-cpp reads from `image`, a drawing of `symbol`: text is held to
// the symbol's text, bytes that are no UTF-8 to its bytes.
TScanResult CheckMatrixScan(const TMatrixSymbol& symbol, const TGrayImage& image);

// The symbol alone, upright at two pixels a module with at least two
// modules of quiet zone, read in a quick pass and, where that finds
// nothing, a thorough one.
TScanResult CheckMatrixAlone(const TMatrixSymbol& symbol);

// The grey raster of an upright scene (rectangles only; anything else is
// a logic error), its picture's top-left corner at (0, 0).
std::vector<std::uint8_t> GrayOfScene(const TScene& scene, int& width, int& height);

}  // namespace qelvo
