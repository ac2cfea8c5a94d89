// A canvas that writes SVG text itself, for symbols without captions: no
// toolkit, so a lone SVG starts as fast as the text formats. Its documents
// are those the Qt writer makes of the same symbol: runs of upright
// rectangles of one colour become one path, other elements a path each,
// outlined one pixel wide as on the raster canvas.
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
    // Captions need font metrics; the Qt writer draws them.
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;

    // A filled upright rectangle of whole canvas pixels.
    void FillRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, TColor colour);

    void Finish() { FFill.Flush(); }

private:
    std::string& FBody;
    TFillPath FFill{FBody};
};

}  // namespace qelvo::cli
