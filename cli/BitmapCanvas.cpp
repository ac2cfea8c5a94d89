/*
 * Draws bars and spaces as runs of bits in a packed one-bit picture. The canvas accepts a quad
 * only if it is a plain upright rectangle, scales its inclusive corners to half-open pixel ranges,
 * and turns its colour into black or white. The bitmap then clips the range and sets the bits row
 * by row.
 */
#include "BitmapCanvas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace qelvo::cli {

// Rows are rounded up to whole bytes, so 13 pixels take 2. The spare bits stay 1, because Fill
// clips to the width.
TBitmap::TBitmap(int width, int height)
    : FWidth(width), FHeight(height), FRowBytes((std::size_t(width) + 7) / 8),
      FBits(FRowBytes * std::size_t(height), 0xFF)
{
}

void TBitmap::Fill(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool white)
{
    x0 = std::max<std::int64_t>(x0, 0), x1 = std::min<std::int64_t>(x1, FWidth);
    y0 = std::max<std::int64_t>(y0, 0), y1 = std::min<std::int64_t>(y1, FHeight);
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::size_t b0 = std::size_t(x0) / 8, b1 = std::size_t(x1 - 1) / 8;
    // Pixels 3 to 12 (x0 = 3, x1 = 13) give b0 = 0, b1 = 1, headMask 0x1F and tailMask 0xF8.
    const auto headMask = std::uint8_t(0xFF >> (x0 % 8));
    const auto tailMask = std::uint8_t(0xFF << (7 - (x1 - 1) % 8));
    const auto apply = [white](std::uint8_t& byte, std::uint8_t mask) {
        byte = white ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
    };
    // The edge bytes hold neighbours' pixels too: masked on every row.
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint8_t* row = FBits.data() + std::size_t(y) * FRowBytes;
        if (b0 == b1) {
            apply(row[b0], std::uint8_t(headMask & tailMask));
            continue;
        }
        apply(row[b0], headMask);
        std::memset(row + b0 + 1, white ? 0xFF : 0x00, b1 - b0 - 1);
        apply(row[b1], tailMask);
    }
}

void TBitmapCanvas::Polygon(const TQuad& p)
{
    if (!IsUpright(p) || FPen.Width != 1 || FBrush.Style != TBrushStyle::bsSolid || FBrush.Color != FPen.Color)
        throw std::logic_error("internal error: an element the plain PNG canvas cannot draw");
    // Corners inclusive, as a one-pixel outline covers them; upright, two
    // opposite corners span the rectangle.
    const std::int64_t x0 = std::min(p[0].X, p[2].X), x1 = std::max(p[0].X, p[2].X);
    const std::int64_t y0 = std::min(p[0].Y, p[2].Y), y1 = std::max(p[0].Y, p[2].Y);
    const std::int64_t s = FScale;
    // The +1 comes before scaling: corners 2 and 4 at scale 3 fill pixels 6 to 14, three blocks of
    // three.
    FBitmap.Fill(x0 * s, y0 * s, (x1 + 1) * s, (y1 + 1) * s, IsLight(FPen.Color));
}

void TBitmapCanvas::TextOut(std::int32_t, std::int32_t, std::string_view)
{
    throw std::logic_error("internal error: a caption on the plain PNG canvas");
}

bool IsLight(TColor c)
{
    // Grey weighed as Qt weighs it, cut in the middle.
    const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // The weights add up to 32, so white stays 255; pure green gives 127 and turns black.
    return (r * 11 + g * 16 + b * 5) / 32 >= 128;
}

}  // namespace qelvo::cli
