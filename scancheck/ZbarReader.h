// SPDX-License-Identifier: MIT
// A second decoder's opinion: what zbar reads from the same grey raster.
#pragma once

#include <string>
#include <vector>

#include "ScanCheck.h"

namespace qelvo {

struct TZbarSymbol {
    std::string Type;  // zbar's name, e.g. "EAN-13"
    std::string Data;
};

struct TZbarReading {
    bool Available = false;            // zbar's library could be loaded
    std::vector<TZbarSymbol> Symbols;  // each distinct reading once, in zbar's order
};

// zbar's library is loaded on first use, so that a process that checks
// nothing never pays for it (or for the display and camera libraries it
// pulls in). Safe from several threads at once.
TZbarReading ReadWithZbar(const TGrayImage& image);

// The linear symbologies (as above), or QR Code alone: zbar reads no other
// matrix symbol.
enum class TZbarSymbols { Linear, QRCode };
TZbarReading ReadWithZbar(const TGrayImage& image, TZbarSymbols which);

// For example: zbar reads "4006381333931" (EAN-13); or zbar finds no
// symbol; or, where its library is not installed, which package gives it.
std::string ZbarVerdict(const TZbarReading& reading);

}  // namespace qelvo
