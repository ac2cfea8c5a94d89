// Painting a line-code string as rotated quadrilaterals, and the captions.
#include <cmath>
#include <limits>
#include <numbers>

#include "Barcode.h"

namespace qelvo {

namespace {

using Wide = long double;

Wide RoundHalfEven(Wide x)
{
    // Upright symbols place whole numbers, which rint returns unchanged in
    // any rounding mode and much faster than floor, which switches modes.
    if (const Wide whole = std::rint(x); whole == x)
        return whole;
    const Wide floor = std::floor(x);
    const Wide diff = x - floor;
    if (diff < 0.5L)
        return floor;
    if (diff > 0.5L)
        return floor + 1;
    return std::fmod(floor, 2.0L) == 0 ? floor : floor + 1;
}

constexpr Wide Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr Wide Int32Max = std::numeric_limits<std::int32_t>::max();

// The rotated, translated position of a frame point, or false when it lies
// outside 32-bit canvas coordinates.
bool Place(Wide x, Wide y, Wide cosT, Wide sinT, TPoint origin, TPoint& out)
{
    const Wide rx = RoundHalfEven(x * cosT + y * sinT) + origin.X;
    const Wide ry = RoundHalfEven(y * cosT - x * sinT) + origin.Y;
    if (!(rx >= Int32Min && rx <= Int32Max && ry >= Int32Min && ry <= Int32Max))
        return false;
    // Both are whole: llrint converts them exactly, and without the mode
    // switch a cast costs.
    out = {static_cast<std::int32_t>(std::llrint(rx)), static_cast<std::int32_t>(std::llrint(ry))};
    return true;
}

// The height of a short bar: two fifths of a full bar, truncated.
std::int64_t ShortBarHeight(std::int32_t height)
{
    return static_cast<std::int64_t>(height) * 2 / 5;
}

}  // namespace

TPoint RotatePoint(TPoint p, long double theta)
{
    TPoint out;
    Place(p.X, p.Y, std::cos(theta), std::sin(theta), {0, 0}, out);
    return out;
}

TPoint TranslatePoint(TPoint a, TPoint b)
{
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(a.X) + static_cast<std::uint32_t>(b.X)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(a.Y) + static_cast<std::uint32_t>(b.Y))};
}

void TBarcode::PaintTo(TCanvas& canvas)
{
    std::string lines;
    EncodeLines(lines);
    if (!std::isfinite(Angle))
        throw Exception("TBarcode: Angle must be a finite number of degrees");
    if (ShowText != bcoNone && static_cast<std::int64_t>(Top) + 14 > std::numeric_limits<std::int32_t>::max())
        throw Exception("TBarcode: the caption lies outside the canvas coordinates");

    const TFont savedFont = canvas.Font();
    const TPen savedPen = canvas.Pen();
    const TBrush savedBrush = canvas.Brush();
    struct Restore {
        TCanvas& canvas;
        const TFont& font;
        const TPen& pen;
        const TBrush& brush;
        ~Restore()
        {
            canvas.SetFont(font);
            canvas.SetPen(pen);
            canvas.SetBrush(brush);
        }
    } restore{canvas, savedFont, savedPen, savedBrush};

    PaintLines(lines, canvas);
    if (ShowText != bcoNone)
        PaintCaption(canvas);
}

void TBarcode::PaintLines(std::string_view lines, TCanvas& canvas)
{
    const TPoint origin{Left, Top};
    const Wide theta = static_cast<Wide>(Angle) * std::numbers::pi_v<Wide> / 180;
    const Wide cosT = std::cos(theta);
    const Wide sinT = std::sin(theta);

    // Every corner lies within the band the whole symbol covers; check its
    // four corners once so that no element can leave canvas coordinates.
    std::int64_t width = 0;
    for (const char c : lines)
        width += DecodeLineCode(c).Width;
    CheckPaintable(width);
    if (width == 0)
        return;
    TPoint ignored;
    for (const Wide x : {Wide(0), Wide(width - 1)})
        for (const Wide y : {Wide(0), Wide(Height)})
            if (!Place(x, y, cosT, sinT, origin, ignored))
                throw Exception("TBarcode: the symbol lies outside the canvas coordinates");

    TPen pen = canvas.Pen();
    pen.Width = 1;
    std::int64_t x = 0;
    for (const char c : lines) {
        const auto [w, kind] = DecodeLineCode(c);
        pen.Color = kind == lkSpace ? Color : ColorBar;
        canvas.SetPen(pen);
        canvas.SetBrushColor(pen.Color);

        // Short bars stand on the far edge, as PostNet's do.
        const Wide yTop = kind == lkShortBar ? Wide(Height - ShortBarHeight(Height)) : Wide(0);
        const Wide yEnd = Height;
        const Wide x0 = Wide(x);
        const Wide x1 = Wide(x + w - 1);
        TQuad quad;
        Place(x0, yTop, cosT, sinT, origin, quad[0]);
        Place(x0, yEnd, cosT, sinT, origin, quad[1]);
        Place(x1, yEnd, cosT, sinT, origin, quad[2]);
        Place(x1, yTop, cosT, sinT, origin, quad[3]);
        canvas.Polygon(quad);
        x += w;
    }
}

void TBarcode::PaintCaption(TCanvas& canvas)
{
    canvas.SetFontSize(4);
    canvas.SetBrushColor(clWhite);
    if (ShowText == bcoCode || ShowText == bcoBoth)
        canvas.TextOut(Left, Top, CaptionText());
    if (ShowText == bcoTyp || ShowText == bcoBoth)
        canvas.TextOut(Left, Top + 14, TypeCaption());
}

}  // namespace qelvo
