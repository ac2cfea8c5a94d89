// SPDX-License-Identifier: MIT
// A grey PNG of a raster, its rows compressed by a deflate writer of its
// own, and zlib's compressor for the PDF's streams.
#pragma once

#include <string>
#include <string_view>

#include "RasterCanvas.h"

namespace qelvo::drawing {

// The whole file; `dpi` goes into its resolution. One bit per pixel when
// the raster is black and white, else eight. Throws std::bad_alloc.
// The two colours a label is drawn in.
struct TPngColours {
    TColor Bars;
    TColor Background;
};

// With `colours`, a raster of only their two greys is written in those
// colours (a two-entry palette).
std::string EncodePng(const TRaster& raster, std::uint32_t pixelsPerMetre, const TPngColours* colours = nullptr);

}  // namespace qelvo::drawing
