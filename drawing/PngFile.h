// SPDX-License-Identifier: MIT
// A PNG of a raster, grey or in a label's two colours, its rows compressed
// by the deflate writer of its own (Deflate.h).
#pragma once

#include <string>
#include <string_view>

#include "RasterCanvas.h"

namespace qelvo::drawing {

// The two colours a label is drawn in.
struct TPngColours {
    TColor Bars;
    TColor Background;
};

// The whole file, `pixelsPerMetre` its stated resolution. One bit per pixel
// when the raster is black and white, else eight. With `colours`, a raster
// of only their two greys is written in those colours (a two-entry
// palette), any other through a palette mixed from them. Throws
// std::bad_alloc.
std::string EncodePng(const TRaster& raster, std::uint32_t pixelsPerMetre, const TPngColours* colours = nullptr);

}  // namespace qelvo::drawing
