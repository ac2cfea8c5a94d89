// Painting a line-code string as rotated quadrilaterals, and the captions.
#include <cmath>
#include <limits>
#include <numbers>

#include "Barcode.h"

namespace qelvo {

namespace {

using Wide = long double;

// rint rounds halves to even in the default rounding mode, which nothing in
// this program changes. floor and the conversions by truncation would switch
// the x87 rounding mode for every call, which made rotated symbols slow.
Wide RoundHalfEven(Wide x) { return std::rint(x); }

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
    // Both are whole numbers in range, so llrint converts them exactly.
    out = {static_cast<std::int32_t>(std::llrint(rx)), static_cast<std::int32_t>(std::llrint(ry))};
    return true;
}

// Whole quarter turns of a modest angle, 0..3, or -1. There cos and sin
// differ from 0 and ±1 by far less than half a pixel over any 32-bit
// coordinate, so swapping the axes gives exactly the rounded corners of the
// general formula, without its costly long double rounding.
int QuarterTurns(double angle)
{
    if (!(std::fabs(angle) <= 36000) || std::fmod(angle, 90.0) != 0)
        return -1;
    return (static_cast<int>(angle / 90) % 4 + 4) % 4;
}

// A frame point turned by a whole number of quarter turns and moved to the
// origin, or false when it lies outside 32-bit canvas coordinates.
inline bool PlaceQuarter(std::int64_t x, std::int64_t y, int quarter, TPoint origin, TPoint& out)
{
    // (x, y) turned counter-clockwise on a canvas whose y grows downwards.
    const bool swap = quarter % 2 != 0;
    const std::int64_t rx = (swap ? y : x) * (quarter == 2 || quarter == 3 ? -1 : 1) + origin.X;
    const std::int64_t ry = (swap ? x : y) * (quarter == 1 || quarter == 2 ? -1 : 1) + origin.Y;
    if (rx < Int32Min || rx > Int32Max || ry < Int32Min || ry > Int32Max)
        return false;
    out = {static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry)};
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
    const int quarter = QuarterTurns(Angle);
    const auto place = [&](std::int64_t x, std::int64_t y, TPoint& out) {
        return quarter >= 0 ? PlaceQuarter(x, y, quarter, origin, out)
                            : Place(Wide(x), Wide(y), cosT, sinT, origin, out);
    };

    // Every corner lies within the band the whole symbol covers; check its
    // four corners once so that no element can leave canvas coordinates.
    std::int64_t width = 0;
    for (const char c : lines)
        width += DecodeLineCode(c).Width;
    CheckPaintable(width);
    if (width == 0)
        return;
    TPoint ignored;
    for (const std::int64_t x : {std::int64_t(0), width - 1})
        for (const std::int64_t y : {std::int64_t(0), std::int64_t(Height)})
            if (!place(x, y, ignored))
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
        const std::int64_t yTop = kind == lkShortBar ? Height - ShortBarHeight(Height) : 0;
        const std::int64_t yEnd = Height;
        const std::int64_t x1 = x + w - 1;
        TQuad quad;
        place(x, yTop, quad[0]);
        place(x, yEnd, quad[1]);
        place(x1, yEnd, quad[2]);
        place(x1, yTop, quad[3]);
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
