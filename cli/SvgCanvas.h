// SPDX-License-Identifier: MIT
// The SVG canvas: runs of upright rectangles of one colour become one path,
// other elements a path each, outlined one pixel wide as on the raster
// canvas, and text the glyph outlines the raster canvas fills, with the
// text itself beside them, invisible, for search and selection.
#pragma once

#include <string>

#include "Canvas.h"
#include "SvgText.h"

namespace qelvo::cli {

class TSvgCanvas final : public TStateCanvas {
public:
    // Appends to `body`; call Finish() once painting is done.
    explicit TSvgCanvas(std::string& body) : FBody(body) {}

    void Polygon(const TQuad& points) override;
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;

    // A filled upright rectangle of whole canvas pixels.
    void FillRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, TColor colour);

    void Finish() { FFill.Flush(); }

private:
    std::string& FBody;
    TFillPath FFill{FBody};
};

}  // namespace qelvo::cli
