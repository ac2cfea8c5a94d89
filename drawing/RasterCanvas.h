// SPDX-License-Identifier: MIT
// An 8-bit grey picture and the canvas that paints the engine's symbols
// into it, pixel for pixel as the window's canvas paints them: what the PNG
// writer encodes and the scan check reads.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Canvas.h"
#include "Scene.h"
#include "Text.h"

namespace qelvo::drawing {

// Rows of grey bytes, 255 white. Each row lies behind a zero byte, PNG's
// filter type for a row as it is, so that the PNG writer compresses the
// rows where they lie.
class TRaster {
public:
    // Starts white. Throws EOutOfMemory when there is no memory for it,
    // std::invalid_argument for a negative size.
    TRaster(int width, int height);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    const std::uint8_t* Row(int y) const { return FBytes.data() + Offset(y); }
    std::uint8_t* Row(int y) { return FBytes.data() + Offset(y); }
    // Every row behind its zero byte, one after the other.
    std::string_view FilteredRows() const
    {
        return {reinterpret_cast<const char*>(FBytes.data()), FBytes.size()};
    }
    // Whether every pixel is black or white, so that one bit holds it.
    bool BlackAndWhite() const;
    // Whether every pixel is one of these two greys.
    bool OnlyGreys(std::uint8_t a, std::uint8_t b) const;

    // Pixels [x0, x1) x [y0, y1), clipped to the picture.
    void Fill(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint8_t grey);
    void Set(std::int64_t x, std::int64_t y, std::uint8_t grey);
    // Columns [x0, x1) of row y0 copied into the rows below it up to y1,
    // clipped to the picture.
    void CopyDown(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1);

private:
    int FWidth, FHeight;
    std::vector<std::uint8_t> FBytes;

    std::size_t Offset(std::int64_t y) const { return std::size_t(y) * (std::size_t(FWidth) + 1) + 1; }
};

// Paints scenes into a raster, pixel for pixel as the window's canvas paints
// the same items.
class TRasterCanvas final {
public:
    // `scale` pixels per canvas pixel.
    TRasterCanvas(TRaster& raster, int scale) : FRaster(raster), FScale(scale) {}

    // Paints the scene's items in order, each as what it is: a rectangle
    // filled, a slanted element filled and outlined with its pen, a text
    // shaded by the share of each pixel its glyphs cover.
    void Draw(const TScene& scene);

private:
    TRaster& FRaster;
    int FScale;

    void Shape(const TScenePolygon& polygon);
    void Text(const TSceneText& text);
    void FillRun(std::span<const TSceneItem> run);

    void Outline(const TQuad& points, std::uint8_t grey);
    void Stroked(const TQuad& points, int width, std::uint8_t fill, bool filled, std::uint8_t pen);
};

// A canvas colour as grey, weighed as Qt weighs it.
std::uint8_t Grey(TColor colour);

}  // namespace qelvo::drawing
