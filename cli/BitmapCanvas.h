// A one-bit picture and a canvas that fills upright rectangles into it,
// scaled by whole pixels: what a PNG of an upright or quarter-turned symbol
// without captions needs, with no toolkit.
#pragma once

#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace qelvo::cli {

// Rows of bits, most significant first; 1 is white, as in a grey PNG.
class TBitmap {
public:
    // Starts white.
    TBitmap(int width, int height);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::size_t RowBytes() const { return FRowBytes; }
    const std::uint8_t* Row(int y) const { return FBits.data() + std::size_t(y) * FRowBytes; }

    // Pixels [x0, x1) x [y0, y1), clipped to the picture.
    void Fill(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool white);

private:
    int FWidth, FHeight;
    std::size_t FRowBytes;
    std::vector<std::uint8_t> FBits;
};

class TBitmapCanvas final : public TStateCanvas {
public:
    TBitmapCanvas(TBitmap& bitmap, int scale) : FBitmap(bitmap), FScale(scale) {}

    // Upright elements whose outline and fill agree, as the engine paints
    // bars and spaces; anything else is a logic error here.
    void Polygon(const TQuad& points) override;
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;

private:
    TBitmap& FBitmap;
    int FScale;
};

// Light colours become white, dark ones black.
bool IsLight(TColor colour);

}  // namespace qelvo::cli
