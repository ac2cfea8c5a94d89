// SPDX-License-Identifier: MIT
// What a scanner reads from a matrix symbol, compared with its data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MatrixSymbol.h"
#include "ScanCheck.h"

namespace qelvo {

// zxing-cpp 1.4 reads QR Code, Data Matrix, PDF417 and Aztec; neither
// Micro QR nor MicroPDF417.
bool HasMatrixDecoder(TMatrixType typ);

// What a scanner must read of one matrix symbol: all a reading needs
// beside the picture, so that reading encodes nothing.
struct TMatrixExpectation {
    TMatrixType Typ = bcQRCode;
    std::string Expected;      // the data a scanner transmits
    bool CarriesText = true;   // read as text; else as bytes (not UTF-8)
    bool Gs1 = false;          // it must say it carries a GS1 element string
    std::string Caption;       // the symbology's name, e.g. "QRCODE"
};
inline TMatrixExpectation MatrixExpectationOf(const TMatrixSymbol& symbol)
{
    return {symbol.Typ(), symbol.Transmitted(), symbol.CarriesText(), symbol.CarriesElementString(),
            std::string(symbol.TypeCaption())};
}

// What zxing-cpp reads from `image` of the symbol `expected` describes: text
// is held to the symbol's text, bytes that are no UTF-8 to its bytes. Needs
// nothing of the engine.
TScanResult ReadMatrixScan(const TMatrixExpectation& expected, const TGrayImage& image);
// One quick pass.
TScanResult ReadMatrixScanOnce(const TMatrixExpectation& expected, const TGrayImage& image);

// The same for `image`, a drawing of `symbol`.
TScanResult CheckMatrixScan(const TMatrixSymbol& symbol, const TGrayImage& image);

// The symbol alone, upright at two pixels a module with at least two
// modules of quiet zone, read in a quick pass and, where that finds
// nothing, a thorough one.
TScanResult CheckMatrixAlone(const TMatrixSymbol& symbol);

// The grey raster of an upright scene (rectangles only; anything else is
// a logic error), its picture's top-left corner at (0, 0).
std::vector<std::uint8_t> GrayOfScene(const TScene& scene, int& width, int& height);

}  // namespace qelvo
