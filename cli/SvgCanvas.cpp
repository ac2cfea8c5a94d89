#include "SvgCanvas.h"

#include <algorithm>
#include <stdexcept>

namespace qelvo::cli {

void TSvgCanvas::Polygon(const TQuad& p)
{
    // An upright element whose outline and fill agree covers its corners'
    // pixels inclusive: one rectangle, spanned by two opposite corners,
    // merged with its neighbours.
    if (IsUpright(p) && FPen.Width == 1 && FBrush.Style == TBrushStyle::bsSolid && FBrush.Color == FPen.Color) {
        const std::int64_t x0 = std::min(p[0].X, p[2].X), x1 = std::max(p[0].X, p[2].X);
        const std::int64_t y0 = std::min(p[0].Y, p[2].Y), y1 = std::max(p[0].Y, p[2].Y);
        FillRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1, FPen.Color);
        return;
    }
    FFill.Flush();
    FBody += "<path d=\"";
    for (std::size_t i = 0; i < p.size(); ++i) {
        FBody += i == 0 ? 'M' : 'L';
        AppendNumber(FBody, p[i].X);
        FBody += ',';
        AppendNumber(FBody, p[i].Y);
    }
    FBody += "z\" fill=\"";
    if (FBrush.Style == TBrushStyle::bsClear)
        FBody += "none";
    else
        AppendColour(FBody, FBrush.Color);
    FBody += "\" stroke=\"";
    AppendColour(FBody, FPen.Color);
    FBody += "\" stroke-width=\"";
    AppendNumber(FBody, std::max(1, FPen.Width));
    FBody += "\" stroke-linejoin=\"bevel\"/>\n";
}

void TSvgCanvas::TextOut(std::int32_t, std::int32_t, std::string_view)
{
    throw std::logic_error("internal error: a caption on the plain SVG canvas");
}

void TSvgCanvas::FillRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, TColor colour)
{
    FFill.AddRect(colour, double(x), double(y), double(width), double(height));
}

}  // namespace qelvo::cli
