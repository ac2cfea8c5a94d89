// SPDX-License-Identifier: MIT
// Painting a line-code string as rotated quadrilaterals, and the captions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "Barcode.h"
#include "Scene.h"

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

// PlaceQuarter for points already known to lie within canvas coordinates,
// with the turn fixed so that the upright case is two additions.
template <int Quarter>
struct QuarterMap {
    TPoint Origin;
    TPoint operator()(std::int64_t x, std::int64_t y) const
    {
        constexpr bool swap = Quarter % 2 != 0;
        constexpr std::int64_t sx = Quarter == 2 || Quarter == 3 ? -1 : 1;
        constexpr std::int64_t sy = Quarter == 1 || Quarter == 2 ? -1 : 1;
        return {static_cast<std::int32_t>((swap ? y : x) * sx + Origin.X),
                static_cast<std::int32_t>((swap ? x : y) * sy + Origin.Y)};
    }
};

// The quarter-turn mapping for a turn known only at run time.
template <class Use>
decltype(auto) WithQuarterMap(int quarter, TPoint origin, const Use& use)
{
    switch (quarter) {
    case 1: return use(QuarterMap<1>{origin});
    case 2: return use(QuarterMap<2>{origin});
    case 3: return use(QuarterMap<3>{origin});
    default: return use(QuarterMap<0>{origin});
    }
}

// The corners A, B, C, D of a stripe's upright frame from column x on,
// placed by `corner`.
template <class Corner>
TQuad StripeCorners(const Corner& corner, std::int64_t x, const TStripe& stripe, std::int32_t bottom)
{
    const std::int64_t x1 = x + stripe.Width - 1;
    return {corner(x, stripe.Top), corner(x, bottom), corner(x1, bottom), corner(x1, stripe.Top)};
}

// One polygon per stripe, its corners placed by `corner`, filled and
// outlined in its colour.
template <class Corner>
void DrawStripes(const TStripes& stripes, const Corner& corner, TCanvas& canvas)
{
    TPen pen = canvas.Pen();
    pen.Width = 1;
    std::int64_t x = stripes.Left;
    for (const TStripe& stripe : stripes.Items) {
        pen.Color = stripe.Color;
        canvas.SetPen(pen);
        canvas.SetBrushColor(stripe.Color);
        canvas.Polygon(StripeCorners(corner, x, stripe, stripes.Bottom));
        x += stripe.Width;
    }
}

// Line codes to stripes, each kind of code decoded once for the symbol.
class TStripeDecoder {
public:
    explicit TStripeDecoder(const TBarcode& barcode)
        : FBarcode(barcode),
          // Short bars stand on the far edge, as PostNet's do.
          FShortTop(static_cast<std::int32_t>(barcode.Height - ShortBarHeight(barcode.Height)))
    {
        for (const char c : std::string_view("0123" "5678" "ABCD"))
            FByCode[c - FirstCode] = FromCode(barcode.DecodeLineCode(c));
    }

    // Writes the stripes of `lines` to `out`; returns their total width.
    // `out` never points into the table; told so, and given a plain copy
    // of the bytes, the compiler keeps this loop to a few moves a stripe.
    std::int64_t Decode(std::string_view lines, TStripe* __restrict out) const
    {
        std::int64_t width = 0;
        for (const char c : lines) {
            if (const TStripe* known = Known(c)) [[likely]]
                std::memcpy(out, known, sizeof(TStripe));
            else
                *out = Other(c);
            width += out++->Width;
        }
        return width;
    }

    std::int64_t Width(std::string_view lines) const
    {
        std::int64_t width = 0;
        for (const char c : lines) {
            const TStripe* known = Known(c);
            width += known ? known->Width : Other(c).Width;
        }
        return width;
    }

private:
    static constexpr char FirstCode = '0';
    const TBarcode& FBarcode;
    const std::int32_t FShortTop;
    std::array<TStripe, 'D' - FirstCode + 1> FByCode{};  // Width 0: no line code

    TStripe FromCode(TLineCode code) const
    {
        return {code.Width, code.Kind == lkShortBar ? FShortTop : 0,
                code.Kind == lkSpace ? FBarcode.Color : FBarcode.ColorBar};
    }

    // The table's stripe for a line code, else null.
    const TStripe* Known(char c) const
    {
        const unsigned i = static_cast<unsigned char>(c) - unsigned{FirstCode};
        return i < FByCode.size() && FByCode[i].Width != 0 ? &FByCode[i] : nullptr;
    }

    // Anything that is no line code is decoded on its own, which reports
    // it; out of line, so that the loops above keep their registers.
    [[gnu::noinline]] TStripe Other(char c) const { return FromCode(FBarcode.DecodeLineCode(c)); }
};

}  // namespace

// Only up to a modest angle: there cos and sin differ from 0 and ±1 by far
// less than half a pixel over any 32-bit coordinate, so swapping the axes
// gives exactly the rounded corners of the general formula, without its
// costly long double rounding.
int QuarterTurns(double angle)
{
    if (!(std::fabs(angle) <= 36000) || std::fmod(angle, 90.0) != 0)
        return -1;
    return (static_cast<int>(angle / 90) % 4 + 4) % 4;
}

std::vector<TPoint> CoveredOutline(const TQuad& corners)
{
    std::vector<TPoint> points;
    for (const TPoint& c : corners)
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            points.push_back({c.X + dx, c.Y + dy});
    std::sort(points.begin(), points.end(),
              [](const TPoint& a, const TPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    const auto turn = [](const TPoint& o, const TPoint& a, const TPoint& b) {
        return (std::int64_t(a.X) - o.X) * (std::int64_t(b.Y) - o.Y) - (std::int64_t(a.Y) - o.Y) * (std::int64_t(b.X) - o.X);
    };
    // Andrew's monotone chain: the lower hull, then the upper.
    std::vector<TPoint> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const TPoint& p : points) {
            while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();  // the next pass starts there
        std::reverse(points.begin(), points.end());
    }
    return hull;
}

TQuad TStripes::Corners(std::int64_t x, const TStripe& stripe) const
{
    return WithQuarterMap(QuarterTurns, Origin,
                          [&](const auto& corner) { return StripeCorners(corner, x, stripe, Bottom); });
}

void TCanvas::FillStripes(const TStripes& stripes)
{
    WithQuarterMap(stripes.QuarterTurns, stripes.Origin,
                   [&](const auto& corner) { DrawStripes(stripes, corner, *this); });
}

double AngleToRadians(double degrees)
{
    return static_cast<double>(static_cast<Wide>(degrees) * std::numbers::pi_v<Wide> / 180);
}

TPoint RotatePoint(TPoint p, double theta)
{
    TPoint out;
    Place(p.X, p.Y, std::cos(Wide(theta)), std::sin(Wide(theta)), {0, 0}, out);
    return out;
}

TPoint TranslatePoint(TPoint a, TPoint b)
{
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(a.X) + static_cast<std::uint32_t>(b.X)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(a.Y) + static_cast<std::uint32_t>(b.Y))};
}

namespace {

// What PaintTo refuses after encoding, before anything is drawn.
void CheckDrawable(const TBarcodeSettings& s)
{
    if (!std::isfinite(s.Angle))
        throw Exception("TBarcode: Angle must be a finite number of degrees");
    if (s.ShowText != bcoNone && static_cast<std::int64_t>(s.Top) + 14 > std::numeric_limits<std::int32_t>::max())
        throw Exception("TBarcode: the caption lies outside the canvas coordinates");
}

void CheckWidth(std::int64_t width)
{
    if (width > std::numeric_limits<std::int32_t>::max())
        throw Exception("TBarcode: the symbol is too wide to draw (" + std::to_string(width) + " pixels)");
}

TRect Bounds(const TQuad& corners)
{
    std::int64_t left = corners[0].X, right = left, top = corners[0].Y, bottom = top;
    for (const TPoint& p : corners) {
        left = std::min<std::int64_t>(left, p.X), right = std::max<std::int64_t>(right, p.X);
        top = std::min<std::int64_t>(top, p.Y), bottom = std::max<std::int64_t>(bottom, p.Y);
    }
    return TRect::Covering(left, top, right, bottom);
}

TRect Union(const TRect& a, const TRect& b)
{
    if (a.Empty())
        return b;
    return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

}  // namespace

TScene ClassicScene(const TEncodedSymbol& symbol)
{
    const TBarcodeSettings& s = symbol.Settings();
    CheckDrawable(s);
    CheckWidth(symbol.Width());
    TScene scene;
    scene.Background = s.Color;
    scene.ModulePixels = s.Modul();

    const TPoint origin{s.Left, s.Top};
    const int quarter = QuarterTurns(s.Angle);
    Wide cosT = 1, sinT = 0;
    if (quarter < 0) {
        const double theta = AngleToRadians(s.Angle);
        cosT = std::cos(Wide(theta));
        sinT = std::sin(Wide(theta));
    }
    const auto place = [&](std::int64_t x, std::int64_t y, TPoint& out) {
        return quarter >= 0 ? PlaceQuarter(x, y, quarter, origin, out)
                            : Place(Wide(x), Wide(y), cosT, sinT, origin, out);
    };
    const std::int64_t width = symbol.Width();
    if (width > 0) {
        TPoint ignored;
        for (const std::int64_t x : {std::int64_t(0), width - 1})
            for (const std::int64_t y : {std::int64_t(0), std::int64_t(s.Height)})
                if (!place(x, y, ignored))
                    throw Exception("TBarcode: the symbol lies outside the canvas coordinates");
    }

    const std::int32_t shortTop = static_cast<std::int32_t>(s.Height - ShortBarHeight(s.Height));
    scene.Items.reserve(symbol.Lines().size() + 2);
    std::int64_t x = 0;
    for (const char c : symbol.Lines()) {
        const TLineCode code = symbol.DecodeLineCode(c);
        const std::int64_t top = code.Kind == lkShortBar ? shortTop : 0;
        const TColor color = code.Kind == lkSpace ? s.Color : s.ColorBar;
        TQuad corners;
        place(x, top, corners[0]);
        place(x, s.Height, corners[1]);
        place(x + code.Width - 1, s.Height, corners[2]);
        place(x + code.Width - 1, top, corners[3]);
        const TRect bounds = Bounds(corners);
        if (quarter >= 0)
            scene.Items.emplace_back(TSceneRect{bounds, color});
        else
            scene.Items.emplace_back(TScenePolygon{corners, color, TPen{1, color}});
        scene.Picture = Union(scene.Picture, bounds);
        x += code.Width;
    }

    const TFont font{"", 4, clBlack};
    const TBrush white{clWhite, TBrushStyle::bsSolid};
    if (s.ShowText == bcoCode || s.ShowText == bcoBoth)
        scene.Items.emplace_back(TSceneText{symbol.CaptionText(), font, origin, white, {}});
    if (s.ShowText == bcoTyp || s.ShowText == bcoBoth)
        scene.Items.emplace_back(
            TSceneText{std::string(symbol.TypeCaption()), font, {s.Left, s.Top + 14}, white, {}});
    return scene;
}

namespace {

struct TItemPainter {
    TCanvas& Canvas;

    void operator()(const TSceneRect& r) const
    {
        Canvas.SetPen({1, r.Color});
        Canvas.SetBrushColor(r.Color);
        const auto x0 = static_cast<std::int32_t>(r.Area.X0), y0 = static_cast<std::int32_t>(r.Area.Y0);
        const auto x1 = static_cast<std::int32_t>(r.Area.X1 - 1), y1 = static_cast<std::int32_t>(r.Area.Y1 - 1);
        Canvas.Polygon({TPoint{x0, y0}, TPoint{x0, y1}, TPoint{x1, y1}, TPoint{x1, y0}});
    }
    void operator()(const TScenePolygon& p) const
    {
        Canvas.SetPen(p.Pen);
        Canvas.SetBrushColor(p.Fill);
        Canvas.Polygon(p.Corners);
    }
    void operator()(const TSceneText& t) const
    {
        TFont font = t.Font;
        if (font.Name.empty())
            font.Name = Canvas.Font().Name;
        Canvas.SetFont(font);
        Canvas.SetBrush(t.Background);
        Canvas.TextOut(t.Cell.X, t.Cell.Y, t.Text);
    }
};

}  // namespace

void PaintScene(const TScene& scene, TCanvas& canvas)
{
    const TCanvasStateGuard restore(canvas);
    const TItemPainter paint{canvas};
    for (const TSceneItem& item : scene.Items) {
        if (const auto* r = std::get_if<TSceneRect>(&item); r && r->Area.Empty())
            continue;
        std::visit(paint, item);
    }
}

void TBarcode::PaintTo(TCanvas& canvas)
{
    EncodeLines(FLines);
    CheckDrawable(*this);

    const TCanvasStateGuard restore(canvas);

    PaintLines(FLines, canvas);
    if (ShowText != bcoNone)
        PaintCaption(canvas);
}

void TBarcode::PaintLines(std::string_view lines, TCanvas& canvas)
{
    const TPoint origin{Left, Top};
    const int quarter = QuarterTurns(Angle);
    // Only a slanted symbol needs the angle's cosine and sine.
    Wide cosT = 1, sinT = 0;
    if (quarter < 0) {
        const double theta = AngleToRadians(Angle);
        cosT = std::cos(Wide(theta));
        sinT = std::sin(Wide(theta));
    }
    const auto place = [&](std::int64_t x, std::int64_t y, TPoint& out) {
        return quarter >= 0 ? PlaceQuarter(x, y, quarter, origin, out)
                            : Place(Wide(x), Wide(y), cosT, sinT, origin, out);
    };

    // A symbol too long for the buffer on the stack is decoded again, a
    // buffer at a time, while it is drawn.
    const TStripeDecoder decoder(*this);
    std::array<TStripe, 512> buffer;
    const bool kept = lines.size() <= buffer.size();
    const std::int64_t width = kept ? decoder.Decode(lines, buffer.data()) : decoder.Width(lines);
    CheckPaintable(width);
    if (width == 0)
        return;
    // Every corner lies within the band the whole symbol covers; check its
    // four corners once so that no element can leave canvas coordinates.
    TPoint ignored;
    for (const std::int64_t x : {std::int64_t(0), width - 1})
        for (const std::int64_t y : {std::int64_t(0), std::int64_t(Height)})
            if (!place(x, y, ignored))
                throw Exception("TBarcode: the symbol lies outside the canvas coordinates");

    const auto slanted = [&](std::int64_t x, std::int64_t y) {
        TPoint out;
        Place(Wide(x), Wide(y), cosT, sinT, origin, out);
        return out;
    };
    std::int64_t left = 0;
    for (std::size_t first = 0; first < lines.size(); first += buffer.size()) {
        const std::string_view part = lines.substr(first, buffer.size());
        const std::int64_t partWidth = kept ? width : decoder.Decode(part, buffer.data());
        // A slanted symbol's stripes are placed by `slanted`, not by a turn.
        const TStripes stripes{std::span(buffer.data(), part.size()), left, partWidth, Height, origin,
                               std::max(quarter, 0)};
        if (quarter >= 0)
            canvas.FillStripes(stripes);
        else
            DrawStripes(stripes, slanted, canvas);
        left += partWidth;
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
