// SPDX-License-Identifier: MIT
#include "SvgCanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "StripeRuns.h"
#include "Text.h"

namespace qelvo::drawing {

namespace {

// Whether an inked area and a stripe's share a pixel.
bool Overlap(const TRect& ink, const TRect& area)
{
    return ink.X0 < area.X1 && area.X0 < ink.X1 && ink.Y0 < area.Y1 && area.Y0 < ink.Y1;
}

// Widens `a` to take in `b`; an empty `a` (no pixels yet) becomes `b`. In
// place, field by field: a rectangle returned whole and read back stalled
// on every stripe of a run.
void Widen(TRect& a, const TRect& b)
{
    if (a.X0 >= a.X1) {
        a = b;
        return;
    }
    a.X0 = std::min(a.X0, b.X0);
    a.Y0 = std::min(a.Y0, b.Y0);
    a.X1 = std::max(a.X1, b.X1);
    a.Y1 = std::max(a.Y1, b.Y1);
}

}  // namespace

// The areas inked so far that a run of stripes could fall on, found by the
// columns (rows for a turned run) of pixels each crosses: a long text's
// glyphs looked through for each of its symbol's stripes would take time
// that grows with the square of its length. A few are looked through as
// they are.
class TInkFinder {
public:
    TInkFinder(const std::vector<TRect>& ink, std::span<const TSceneItem> run, std::uint64_t& examined)
        : FInk(ink), FExamined(examined)
    {
        if (ink.size() <= FewAreas) {
            // Their bounds first: a symbol's digits lie below most of its
            // spaces, which then need no look at each glyph.
            // (Each edge's extreme, so that whatever Overlap finds meeting
            // an area, the bounds meet it too.)
            for (const TRect& a : ink)
                FBounds = {std::min(FBounds.X0, a.X0), std::min(FBounds.Y0, a.Y0), std::max(FBounds.X1, a.X1),
                           std::max(FBounds.Y1, a.Y1)};
            FExamined += ink.size();
            return;
        }
        TRect within{0, 0, -1, -1};
        for (const TSceneItem& item : run)
            Widen(within, std::get<TSceneRect>(item).Area);
        FAlongX = within.Width() >= within.Height();
        FStart = FAlongX ? within.X0 : within.Y0;
        FEnd = FAlongX ? within.X1 : within.Y1;
        FColumns.resize(std::size_t((FEnd - FStart + Column - 1) / Column));
        for (std::size_t i = 0; i < ink.size(); ++i) {
            ++FExamined;
            // Whatever meets a stripe meets the run's bounds.
            if (!Overlap(ink[i], within))
                continue;
            const auto [first, last] = Columns(ink[i]);
            for (std::size_t c = first; c <= last; ++c)
                FColumns[c].push_back(std::uint32_t(i));
        }
        FIndexed = true;
    }

    bool Meets(const TRect& area) const
    {
        if (!FIndexed) {
            if (!Overlap(FBounds, area))
                return false;
            std::size_t looked = 0;
            const bool meets = std::any_of(FInk.begin(), FInk.end(), [&](const TRect& ink) {
                ++looked;
                return Overlap(ink, area);
            });
            FExamined += looked;
            return meets;
        }
        const auto [first, last] = Columns(area);
        for (std::size_t c = first; c <= last; ++c)
            for (const std::uint32_t i : FColumns[c]) {
                ++FExamined;
                if (Overlap(FInk[i], area))
                    return true;
            }
        return false;
    }

private:
    static constexpr std::size_t FewAreas = 32;
    static constexpr std::int64_t Column = 32;  // pixels

    const std::vector<TRect>& FInk;
    std::uint64_t& FExamined;
    bool FIndexed = false;
    // Of the few areas; none yet meets nothing.
    TRect FBounds{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
                  std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    bool FAlongX = true;
    std::int64_t FStart = 0, FEnd = 0;
    std::vector<std::vector<std::uint32_t>> FColumns;

    // The columns of pixels [a0, a1) within the run; an area empty along
    // the axis by the one its edge lies in.
    std::pair<std::size_t, std::size_t> Columns(const TRect& r) const
    {
        const std::int64_t a0 = std::clamp(FAlongX ? r.X0 : r.Y0, FStart, FEnd - 1);
        const std::int64_t a1 = std::clamp((FAlongX ? r.X1 : r.Y1) - 1, a0, FEnd - 1);
        return {std::size_t((a0 - FStart) / Column), std::size_t((a1 - FStart) / Column)};
    }
};

void TSvgCanvas::Shape(const TScenePolygon& polygon)
{
    const TQuad& p = polygon.Corners;
    EndText();
    FFill.Flush();
    // Its bounds, the pen's width about them.
    const std::int64_t pen = std::max(1, polygon.Pen.Width);
    const TRect bounds = Covered(p);
    FInk.push_back({bounds.X0 - pen, bounds.Y0 - pen, bounds.X1 + pen, bounds.Y1 + pen});
    FPainted = true;
    // Through the corner pixels' centres, as the raster canvas steps them.
    FBody += "<path d=\"";
    for (std::size_t i = 0; i < p.size(); ++i) {
        FBody += i == 0 ? 'M' : 'L';
        AppendNumber(FBody, p[i].X + 0.5);
        FBody += ',';
        AppendNumber(FBody, p[i].Y + 0.5);
    }
    FBody += "z\" fill=\"";
    AppendColour(FBody, polygon.Fill);
    FBody += "\" stroke=\"";
    AppendColour(FBody, polygon.Pen.Color);
    FBody += "\" stroke-width=\"";
    AppendNumber(FBody, std::max(1, polygon.Pen.Width));
    FBody += "\" stroke-linejoin=\"bevel\"/>\n";
}

void TSvgCanvas::Text(const TSceneText& scene)
{
    FFont = scene.Font;
    const std::string_view text = scene.Text;
    const std::int64_t x = scene.Cell.X, y = scene.Cell.Y;
    const TTextLine line(FFont, 1, text);
    if (scene.Background.Style != TBrushStyle::bsClear)
        FillRect(x, y, line.Width(), line.Height(), scene.Background.Color);
    BeginText();
    const double baseline = double(y) + line.Ascent();
    if (baseline != FRunBaseline)
        EndTextRun();
    if (!FRunOpen) {
        // The line's glyphs and words stand on its baseline.
        FBody += "<g transform=\"translate(0,";
        AppendNumber(FBody, baseline);
        FBody += ")\">";
        FRunBaseline = baseline;
        FRunOpen = true;
    }
    if (text.find_first_of(" \t\n\r") != std::string_view::npos)
        FRunSpaces = true;
    line.ForEachGlyph(x, y, [&](int glyph, TPointF origin) {
        // Each character of the words where its outline is, spaces too.
        char at[NumberChars];
        const std::string_view atX(at, std::size_t(WriteNumber(at, origin.X) - at));
        if (!FRunX.empty())
            FRunX += ' ';
        FRunX += atX;
        const glyphs::TGlyph& g = line.Face().Glyphs[glyph];
        if (g.ContourCount == 0)
            return;
        // A pixel round its bounds for the edge's shading.
        const double u = line.Unit();
        FInk.push_back({std::int64_t(std::floor(origin.X + g.XMin * u)) - 1,
                        std::int64_t(std::floor(origin.Y - g.YMax * u)) - 1,
                        std::int64_t(std::ceil(origin.X + g.XMax * u)) + 1,
                        std::int64_t(std::ceil(origin.Y - g.YMin * u)) + 1});
        FPainted = true;
        // Formatted in place and appended once: a caption is many glyphs.
        constexpr std::string_view head = "<use xlink:href=\"#g", mid = "\" x=\"", tail = "\"/>";
        char use[head.size() + 20 + mid.size() + NumberChars + tail.size()];
        char* end = std::copy(head.begin(), head.end(), use);
        end = std::to_chars(end, end + 20, GlyphDef(line, glyph)).ptr;
        end = std::copy(mid.begin(), mid.end(), end);
        end = std::copy(atX.begin(), atX.end(), end);
        end = std::copy(tail.begin(), tail.end(), end);
        FBody.append(use, std::size_t(end - use));
    });
    AppendXmlText(FRunText, text);
}

void TSvgCanvas::BeginText()
{
    // Texts in a row in one font share one group, which holds the font:
    // the digits under a symbol are a text each.
    if (FTextFont == FFont)
        return;
    EndText();
    FFill.Flush();
    FBody += "<g";
    AppendFill(FBody, FFont.Color);
    FBody += " font-family=\"";
    FBody += &FaceOf(FFont) == &glyphs::OcrB ? "OCR-B" : "DejaVu Sans";
    FBody += ", sans-serif\" font-size=\"";
    AppendNumber(FBody, std::round(FFont.Size * double(CanvasDpi) / 72));
    FBody += "\">\n";
    FTextFont = FFont;
}

void TSvgCanvas::EndTextRun()
{
    if (!FRunOpen)
        return;
    // The words themselves, drawn by nothing: the outline is what shows.
    // Spaces count only where they are kept.
    FBody += "\n<text x=\"";
    FBody += FRunX;
    FBody += FRunSpaces ? "\" fill-opacity=\"0\" xml:space=\"preserve\">" : "\" fill-opacity=\"0\">";
    FBody += FRunText;
    FBody += "</text></g>\n";
    FRunX.clear();
    FRunText.clear();
    FRunSpaces = false;
    FRunOpen = false;
}

void TSvgCanvas::EndText()
{
    if (!FTextFont)
        return;
    EndTextRun();
    FBody += "</g>\n";
    FTextFont.reset();
}

void TSvgCanvas::FillRun(std::span<const TSceneItem> run)
{
    // Side by side the stripes never overlap, so the order they are
    // painted in shows nowhere: each colour's become one path.
    std::vector<TColor> colours;
    for (const TSceneItem& item : run) {
        const TColor colour = std::get<TSceneRect>(item).Color;
        if (std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
    }
    EndText();
    const TInkFinder ink(FInk, run, FInkExamined);
    TRect inked{0, 0, -1, -1};
    for (const TColor colour : colours)
        for (const TSceneItem& item : run) {
            const TSceneRect& stripe = std::get<TSceneRect>(item);
            if (stripe.Color == colour && !ShowsNothing(stripe.Area, colour, ink)) {
                const TRect& area = stripe.Area;
                FFill.AddRect(colour, area.X0, area.Y0, area.X1 - area.X0, area.Y1 - area.Y0);
                Widen(inked, area);
            }
        }
    if (inked.X0 < inked.X1)
        FInk.push_back(inked);
    FPainted = true;
}

void TSvgCanvas::Draw(const TScene& scene)
{
    const std::vector<TSceneItem>& items = scene.Items;
    for (std::size_t i = 0; i < items.size();) {
        if (const auto* first = std::get_if<TSceneRect>(&items[i])) {
            const std::size_t end = StripeRunEnd(items, i, TRunRows::SameBottom);
            if (end - i > 1)
                FillRun(std::span(items).subspan(i, end - i));
            else if (!first->Area.Empty())
                FillRect(first->Area.X0, first->Area.Y0, first->Area.Width(), first->Area.Height(), first->Color);
            i = end;
            continue;
        }
        if (const auto* polygon = std::get_if<TScenePolygon>(&items[i]))
            Shape(*polygon);
        else if (const auto* text = std::get_if<TSceneText>(&items[i]))
            Text(*text);
        ++i;
    }
}

TRect TSvgCanvas::Covered(const TQuad& p)
{
    // An upright element whose outline and fill agree covers its corners'
    // pixels inclusive: one rectangle, spanned by two opposite corners.
    return {std::min(p[0].X, p[2].X), std::min(p[0].Y, p[2].Y), std::int64_t(std::max(p[0].X, p[2].X)) + 1,
            std::int64_t(std::max(p[0].Y, p[2].Y)) + 1};
}

bool TSvgCanvas::ShowsNothing(const TRect& area, TColor colour, const TInkFinder& ink) const
{
    // Within the page, in its colour, over nothing painted since.
    if (!FPage || colour != FPageColour)
        return false;
    if (area.X0 < FPage->X0 || area.Y0 < FPage->Y0 || area.X1 > FPage->X1 || area.Y1 > FPage->Y1)
        return false;
    return !ink.Meets(area);
}

void TSvgCanvas::NotePainted(const TRect& area, TColor colour)
{
    // The first rectangle painted is the page. Anything in its colour
    // leaves its colour where it falls.
    if (!FPainted) {
        FPage = area;
        FPageColour = colour;
    } else if (!FPage || colour != FPageColour) {
        FInk.push_back(area);
    }
    FPainted = true;
}

std::size_t TSvgCanvas::GlyphDef(const TTextLine& line, int glyph)
{
    const auto same = [&](const TGlyphDef& def) {
        return def.Face == &line.Face() && def.Glyph == glyph && def.Unit == line.Unit();
    };
    if (const auto found = std::find_if(FGlyphDefs.begin(), FGlyphDefs.end(), same); found != FGlyphDefs.end())
        return std::size_t(found - FGlyphDefs.begin());
    // The outline in whole font units, made when the program was built,
    // scaled to the line's size: copied, and exact. The definitions follow
    // the document's head; what is painted waits in FBody.
    if (FGlyphDefs.empty())
        FDocument += "<defs>\n";
    if (line.Unit() != FScaleUnit) {
        // What follows each definition's number, the same while the scale is.
        FScale = "\" transform=\"scale(";
        AppendShortest(FScale, line.Unit());
        FScale += ")\" shape-rendering=\"geometricPrecision\" d=\"";
        FScaleUnit = line.Unit();
    }
    char id[32] = "<path id=\"g";
    const char* end = std::to_chars(id + 11, id + sizeof id, FGlyphDefs.size()).ptr;
    FDocument.append(id, std::size_t(end - id));
    FDocument += FScale;
    FDocument += line.Face().SvgPath(glyph);
    FDocument += "\"/>\n";
    FGlyphDefs.push_back({&line.Face(), glyph, line.Unit()});
    return FGlyphDefs.size() - 1;
}

void TSvgCanvas::Finish()
{
    EndText();
    FFill.Flush();
    if (!FGlyphDefs.empty())
        FDocument += "</defs>\n";
    FDocument += FBody;
}

void TSvgCanvas::FillRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, TColor colour)
{
    EndText();
    FFill.AddRect(colour, x, y, width, height);
    NotePainted({x, y, x + width, y + height}, colour);
}

}  // namespace qelvo::drawing
