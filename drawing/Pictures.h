// SPDX-License-Identifier: MIT
// A symbol in a picture: where it goes, the scene it paints there, and the
// SVG and raster pictures of that scene. The PDF pages are placed the same
// way (PdfWriter).
#pragma once

#include <optional>
#include <string>

#include "Barcode.h"
#include "Frame.h"
#include "StandardLayout.h"
#include "PictureSettings.h"
#include "RasterCanvas.h"
#include "Scene.h"

namespace qelvo::drawing {

// A symbol placed in its picture: the classic drawing (the engine's
// captions, the same quiet zone on every side) or the standard layout.
struct TPlacement {
    TFrame Frame;
    std::optional<TLayout> Layout;  // the standard layout's label
};

// Frames the symbol, moving it (Left and Top) into its place; `addOn` (two
// or five digits, or empty) follows it in the standard layout, the only
// encoding this does. Throws the engine's exceptions and EPictureTooLarge.
TPlacement PlaceSymbol(TEncodedSymbol& symbol, const TPictureSettings& settings, const std::string& addOn = {});

// The units of the narrow module an SVG or PDF draws `symbol` on: its own
// pixels, unless they draw its wide elements at another N than its Ratio
// (whole pixels of N = 2.5 at one pixel a module); then the least module of
// up to 49 units (the most a module takes) whose wide elements are N
// modules exactly, or the nearest.
std::int32_t VectorModule(const TEncodedSymbol& symbol);

// What the placed symbol paints, background included, as one scene: the
// standard layout's, or the engine's drawing in its frame.
TScene SceneOf(const TEncodedSymbol& symbol, const TPlacement& placement);

// The PNG's pixels: the placed symbol at `scale` pixels per canvas pixel.
TRaster RasterOf(const TEncodedSymbol& symbol, const TPlacement& placement, int scale);

// The whole SVG document of the placed symbol.
std::string SvgOf(const TEncodedSymbol& symbol, const TPlacement& placement, const TPictureSettings& settings);

// The PNG's pixels per metre: the classic picture's --dpi, or with the
// standard layout (or no dpi) what makes a module --xdim wide.
std::uint32_t PngPixelsPerMetre(const TBarcodeSettings& symbol, const TPictureSettings& settings);

}  // namespace qelvo::drawing
