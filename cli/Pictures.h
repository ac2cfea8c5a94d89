// SPDX-License-Identifier: MIT
// A symbol in a picture: where it goes, and the SVG and raster canvases
// painting it there. The PDF pages are placed the same way (PdfWriter).
#pragma once

#include <string>

#include "Barcode.h"
#include "Frame.h"
#include "Options.h"
#include "RasterCanvas.h"

namespace qelvo::cli {

// Encodes and frames the symbol with its captions and the quiet zone,
// setting its Left and Top. Throws the engine's exceptions and
// EPictureTooLarge.
TFrame PlaceSymbol(TBarcode& barcode, const TPictureSettings& settings);

// Paints the placed symbol on a canvas already white. Upright and
// quarter-turned symbols leave their spaces out: their elements never
// overlap, so no pixel changes.
void PaintPlaced(TBarcode& barcode, TCanvas& canvas);

// The PNG's pixels: the placed symbol at `scale` pixels per canvas pixel.
TRaster RasterOf(TBarcode& barcode, const TFrame& frame, int scale);

// The whole SVG document of the placed symbol.
std::string SvgOf(TBarcode& barcode, const TFrame& frame, const TPictureSettings& settings);

}  // namespace qelvo::cli
