// SPDX-License-Identifier: MIT
// Where a symbol goes in a picture file: the picture's size in canvas
// pixels, with the symbol moved inside the quiet zone. Shared by every
// format.
#pragma once

#include <cstdint>

#include "Barcode.h"
#include "PictureSettings.h"
#include "Scene.h"

namespace qelvo::drawing {

// Beyond these the picture is refused rather than half drawn.
inline constexpr std::int64_t MaxCanvasSide = 1 << 22;
inline constexpr std::int64_t MaxPngPixels = std::int64_t(1) << 27;

struct TFrame {
    int Width = 0;
    int Height = 0;
};

// `box` grown to take in the pixel (x, y); an empty box becomes that pixel.
void TakeIn(TRect& box, std::int64_t x, std::int64_t y);

// The pixels the bars cover, turned by the symbol's angle. Throws the
// engine's exception for a symbol too wide to draw.
TRect SymbolBox(const TEncodedSymbol& symbol);

// The picture around `box` with the quiet zone; the symbol comes back
// moved inside it (Left and Top). Throws EPictureTooLarge.
TFrame FrameAround(TEncodedSymbol& symbol, const TRect& box, const TPictureSettings& settings);

struct TPixels {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};

// The size of a PNG of `frame` at `scale` pixels per canvas pixel. Throws
// EPictureTooLarge.
TPixels PngPixels(const TFrame& frame, int scale);

// Upright or turned by a quarter: every element is an upright rectangle.
bool QuarterTurn(double angle);

// Millimetres per canvas pixel.
inline double CanvasPixelMm(const TBarcodeSettings& symbol, const TPictureSettings& settings)
{
    return settings.XDimMm / symbol.Modul();
}

}  // namespace qelvo::drawing
