// SPDX-License-Identifier: MIT
#include "RasterCanvas.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "Frame.h"
#include "StripeRuns.h"

namespace qelvo::drawing {

namespace {

// A one-pixel outline, stepped as QPainter's cosmetic pen steps it: the
// ends in 26.6 fixed point, one pixel per row (steep lines) or column (flat
// ones) sampled at its centre, and at each turn the pixel that keeps the
// outline connected.
class TOutliner {
public:
    TOutliner(TRaster& raster, std::uint8_t grey) : FRaster(raster), FGrey(grey) {}

    void Closed(const TQuad& p)
    {
        // The closing edge sets the state the first edge joins to; a last
        // corner on the first stands for nothing, so the edge before it does.
        Trace(p[3] == p[0] ? p[2] : p[3], p[0], false);
        for (int i = 0; i < 4; ++i)
            Trace(p[i], p[(i + 1) % 4], true);
    }

private:
    enum : int { TopToBottom = 1, BottomToTop = 2, LeftToRight = 4, RightToLeft = 8, VerticalMask = 3, HorizontalMask = 12 };
    enum : int { CapBegin = 1, CapEnd = 2 };

    struct TPixel {
        std::int64_t X = INT_MIN, Y = INT_MIN;
    };

    TRaster& FRaster;
    std::uint8_t FGrey;
    TPixel FLast;
    int FLastDir = 0;
    bool FLastAxisAligned = false;

    // Along the major axis from a to b (26.6), the minor coordinate m (16.16)
    // stepping by inc per pixel. Flat lines are steep lines with x and y
    // swapped. A closed outline has no caps of its own; an edge that turns
    // straight back gets one at the turn.
    void Trace(TPoint from, TPoint to, bool draw)
    {
        std::int64_t x1 = std::int64_t(from.X) * 64, y1 = std::int64_t(from.Y) * 64;
        std::int64_t x2 = std::int64_t(to.X) * 64, y2 = std::int64_t(to.Y) * 64;
        const bool steep = std::llabs(x2 - x1) < std::llabs(y2 - y1);
        if (!steep) {
            std::swap(x1, y1);
            std::swap(x2, y2);
        }
        // Now y is the major axis.
        const int forward = steep ? TopToBottom : LeftToRight;
        const int backward = steep ? BottomToTop : RightToLeft;
        const int mask = steep ? VerticalMask : HorizontalMask;
        int dir = forward;
        int caps = 0;
        bool swapped = false;
        if (y1 > y2) {
            swapped = true;
            std::swap(y1, y2);
            std::swap(x1, x2);
            dir = backward;
        }
        if (y2 == y1)
            return;
        const std::int64_t inc = ((x2 - x1) * 65536) / (y2 - y1);
        std::int64_t m = x1 * 1024;
        if ((FLastDir ^ mask) == dir)
            caps |= swapped ? CapEnd : CapBegin;
        if (caps & CapBegin) {
            y1 -= 32;
            m -= inc >> 1;
        }
        if (caps & CapEnd)
            y2 += 32;
        std::int64_t ys = (y1 + 32) >> 6;
        std::int64_t ye = (y2 + 32) >> 6;
        // The last pixel drawn, in (minor, major) order as the pixels here.
        const TPixel prev = steep || FLast.X == INT_MIN ? FLast : TPixel{FLast.Y, FLast.X};
        TPixel last = prev;
        if (ys != ye) {
            // Sampled at the middle of the first pixel when the line falls
            // to the right or down, at its start when it rises.
            const std::int64_t round = inc > 0 ? 32 : 0;
            m += ((ys * 64 - y1 + round) * inc) >> 6;
            TPixel first{m >> 16, ys};
            last = {(m + (ye - ys - 1) * inc) >> 16, ye - 1};
            if (swapped)
                std::swap(first, last);
            const bool axisAligned = std::llabs(inc) < (1 << 14);
            if (prev.X > INT_MIN) {
                if (first.X == prev.X && first.Y == prev.Y) {
                    if (swapped) {
                        --ye;
                    } else {
                        ++ys;
                        m += inc;
                    }
                } else if (FLastDir != dir &&
                           ((axisAligned && FLastAxisAligned && prev.X != first.X && prev.Y != first.Y) ||
                            std::llabs(prev.X - first.X) > 1 || std::llabs(prev.Y - first.Y) > 1)) {
                    if (swapped) {
                        ++ye;
                    } else {
                        --ys;
                        m -= inc;
                    }
                } else if (FLastDir == dir && std::llabs(prev.X - first.X) <= 1 &&
                           std::llabs(prev.Y - first.Y) > 1) {
                    m += inc >> 1;
                    if (swapped)
                        last.X = m >> 16;
                    else
                        last.X = (m + (ye - ys - 1) * inc) >> 16;
                }
            }
            FLastDir = dir;
            FLastAxisAligned = axisAligned;
            // At least one pixel, even when the join took the only one.
            if (draw)
                do {
                    steep ? FRaster.Set(m >> 16, ys, FGrey) : FRaster.Set(ys, m >> 16, FGrey);
                    m += inc;
                } while (++ys < ye);
        }
        FLast = steep || last.X == INT_MIN ? last : TPixel{last.Y, last.X};
    }
};

struct TFixed {
    std::int64_t X, Y;  // 26.6 fixed point
};

TFixed ToFixed(TPointF p) { return {std::llround(p.X * 64), std::llround(p.Y * 64)}; }

// Contours filled as QPainter fills them without antialiasing: each edge
// stepped row by row in 16.16 fixed point from the centre of its first row,
// the slope cut to 16 bits of fraction, so that an edge through a pixel's
// centre falls where Qt's does. The non-zero rule; a single convex contour
// fills the same by either rule.
// Into anything that fills rows of pixels as TRaster::Fill does.
template <class TTarget>
void FillFixed(TTarget& raster, std::span<const std::vector<TFixed>> contours, std::uint8_t grey)
{
    struct TEdge {
        std::int64_t X, Slope, Top, Bottom;  // rows Top..Bottom inclusive
        int Winding;
    };
    std::vector<TEdge> edges;
    std::int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (const auto& contour : contours)
        for (std::size_t i = 0; i < contour.size(); ++i) {
            TFixed a = contour[i], b = contour[(i + 1) % contour.size()];
            int winding = 1;
            if (a.Y > b.Y) {
                std::swap(a, b);
                winding = -1;
            }
            const std::int64_t rowTop = (a.Y + 32) >> 6, rowBottom = (b.Y - 32) >> 6;
            if (rowTop > rowBottom)
                continue;
            const auto slope = std::int64_t(double(b.X - a.X) / double(b.Y - a.Y) * 65536.0);
            const std::int64_t x = 32768 + a.X * 1024 + ((slope * (rowTop * 65536 + 32768 - a.Y * 1024)) >> 16);
            edges.push_back({x, slope, rowTop, rowBottom, winding});
            top = std::min(top, rowTop), bottom = std::max(bottom, rowBottom);
        }
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, raster.Height() - 1);
    // Row by row, the edges crossing it: taken on from the edges in order of
    // their top rows, let go below their bottom ones.
    std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.Top < b.Top; });
    std::vector<TEdge> crossing;
    auto next = edges.begin();
    std::vector<std::pair<std::int64_t, int>> crossings;
    for (std::int64_t y = top; y <= bottom; ++y) {
        for (; next != edges.end() && next->Top <= y; ++next)
            crossing.push_back(*next);
        std::erase_if(crossing, [&](const TEdge& e) { return e.Bottom < y; });
        crossings.clear();
        for (const TEdge& e : crossing)
            crossings.emplace_back(e.X + (y - e.Top) * e.Slope, e.Winding);
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            if (winding != 0)
                raster.Fill(crossings[i].first >> 16, y, crossings[i + 1].first >> 16, y + 1, grey);
        }
    }
}

// The most pixels a line of text or one glyph is filled over.
constexpr std::int64_t MaxTextPixels = MaxPngPixels / 16;

// A pixel's share of ink is told in 16 steps: at a caption's size an eye
// tells no more apart, a PNG codes few greys in fewer bytes (a batch's
// files are written whole, so bytes cost time), and shading divides by a
// shift. The shares are exact, so an edge along a row or column gets all
// 16, where 4 x 4 samples a pixel gave it 4.
constexpr unsigned InkSteps = 16;

// One glyph's ink: the share of each of its pixels that its outline
// covers, 0 to InkSteps, and where its pixels lie in its line's cell.
struct TGlyphCoverage {
    TRect Area;                     // pixels of the cell
    std::vector<std::uint8_t> Ink;  // row by row
};

// The exact area an outline covers in each pixel. Each edge, cut where it
// crosses a row or a column, adds to the pixel it runs through the height
// it spans there, split between that pixel and the next by where it runs
// across it; a running sum along each row then gives each pixel the share
// of it that lies right of the outline's left edges and left of its right
// ones. Contours winding one way add up, holes winding the other take
// away; the sum is clamped, which is the non-zero rule where contours
// overlap whole pixels.
class TAreaCoverage {
public:
    // The cells of a picture `width` x `height`, in `cells`, cleared.
    TAreaCoverage(std::vector<float>& cells, std::int64_t width, std::int64_t height)
        : FCells(cells), FWidth(width), FHeight(height)
    {
        // A column more than the picture's for the share of its last
        // pixel's edges that falls past it.
        FCells.assign(std::size_t((width + 1) * height), 0.0f);
    }

    // The edge from a to b, in pixels of the picture: through the pixels it
    // crosses in turn, into the next column or the next row, whichever
    // edge it meets first.
    void Edge(TPointF a, TPointF b)
    {
        if (a.Y == b.Y)
            return;
        std::int64_t column = Index(a.X), row = Index(a.Y);
        const std::int64_t lastColumn = Index(b.X), lastRow = Index(b.Y);
        // A caption's glyph is a few pixels high: many of its edges lie
        // within one pixel.
        if (column == lastColumn && row == lastRow) {
            InCell(a, b, column, row);
            return;
        }
        // Along the edge from 0 at a to 1 at b: where it meets the next
        // column's and the next row's edge, and how far apart those lie.
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
        const double apartX = dx == 0 ? 0 : std::abs(1 / dx), apartY = std::abs(1 / dy);
        double nextX = dx == 0 ? 0 : (double(dx > 0 ? column + 1 : column) - a.X) / dx;
        double nextY = (double(dy > 0 ? row + 1 : row) - a.Y) / dy;
        TPointF from = a;
        // As many steps as there are columns and rows between, which ends
        // in b's pixel whatever the rounding.
        for (std::int64_t steps = std::abs(lastColumn - column) + std::abs(lastRow - row); steps > 0; --steps) {
            const bool acrossColumn = row == lastRow || (column != lastColumn && nextX < nextY);
            const double t = acrossColumn ? nextX : nextY;
            const TPointF to{a.X + t * dx, a.Y + t * dy};
            InCell(from, to, column, row);
            from = to;
            if (acrossColumn) {
                column += stepX;
                nextX += apartX;
            } else {
                row += stepY;
                nextY += apartY;
            }
        }
        InCell(from, b, column, row);
    }

    // Each pixel's share in steps of ink.
    void Shares(std::vector<std::uint8_t>& out) const
    {
        out.resize(std::size_t(FWidth * FHeight));
        for (std::int64_t y = 0; y < FHeight; ++y) {
            const float* cells = FCells.data() + y * (FWidth + 1);
            std::uint8_t* ink = out.data() + y * FWidth;
            float sum = 0;
            for (std::int64_t x = 0; x < FWidth; ++x) {
                sum += cells[x];
                ink[x] = std::uint8_t(std::min(1.0f, std::abs(sum)) * InkSteps + 0.5f);
            }
        }
    }

private:
    std::vector<float>& FCells;
    std::int64_t FWidth, FHeight;

    // The pixel a coordinate lies in; those just outside the picture by
    // rounding are clamped to it where cells are added.
    static std::int64_t Index(double v) { return std::int64_t(v); }

    // A piece of an edge within one pixel: of the height it spans (less
    // where it runs up), the part right of it goes to the pixel, the rest
    // to the pixel after.
    void InCell(TPointF a, TPointF b, std::int64_t column, std::int64_t row)
    {
        column = std::clamp<std::int64_t>(column, 0, FWidth - 1);
        row = std::clamp<std::int64_t>(row, 0, FHeight - 1);
        const auto height = float(b.Y - a.Y), across = float((a.X + b.X) / 2 - double(column));
        float* cell = FCells.data() + row * (FWidth + 1) + column;
        cell[0] += height * (1 - across);
        cell[1] += height * across;
    }
};

// Face, glyph, pixels per font unit, and the origin in its line's cell: the
// same origin gives the same outline, so the same coverage.
using TGlyphKey = std::tuple<const glyphs::TFace*, int, double, double, double>;

// The glyph's outline with its origin at `origin`, its coverage in a
// picture just big enough for it.
TGlyphCoverage FillGlyph(const glyphs::TFace& face, int g, double unit, TPointF origin)
{
    const glyphs::TGlyph& glyph = face.Glyphs[g];
    if (glyph.ContourCount == 0)
        return {};
    // The glyph's bounds hold its every point.
    const auto left = std::int64_t(std::floor(origin.X + glyph.XMin * unit));
    const auto top = std::int64_t(std::floor(origin.Y - glyph.YMax * unit));
    const std::int64_t width = std::int64_t(std::floor(origin.X + glyph.XMax * unit)) + 1 - left;
    const std::int64_t height = std::int64_t(std::floor(origin.Y - glyph.YMin * unit)) + 1 - top;
    if (width <= 0 || height <= 0)
        return {};
    if (width * height > MaxTextPixels)
        throw EOutOfMemory("out of memory for a glyph of " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels");
    // The cells are only needed while the glyph is filled: one set a
    // thread, grown to the largest glyph.
    thread_local std::vector<float> cells;
    TAreaCoverage coverage(cells, width, height);
    const TPointF corner{origin.X - double(left), origin.Y - double(top)};
    // Each point from the glyph's origin, y downwards.
    const auto point = [&](std::uint32_t p) {
        return TPointF{corner.X + face.Points[2 * p] * unit, corner.Y - face.Points[2 * p + 1] * unit};
    };
    for (std::uint32_t c = glyph.FirstContour; c < glyph.FirstContour + glyph.ContourCount; ++c) {
        const std::uint32_t from = c == 0 ? 0 : face.ContourEnds[c - 1], to = face.ContourEnds[c];
        if (from == to)
            continue;
        TPointF last = point(to - 1);
        for (std::uint32_t p = from; p < to; ++p) {
            const TPointF next = point(p);
            coverage.Edge(last, next);
            last = next;
        }
    }
    TGlyphCoverage out{{left, top, left + width, top + height}, {}};
    coverage.Shares(out.Ink);
    return out;
}

// Filled glyphs kept per thread, so that batches on many threads share
// nothing; forgotten all at once when there are many or they are large.
const TGlyphCoverage& GlyphCoverage(const glyphs::TFace& face, int g, double unit, TPointF origin)
{
    constexpr std::size_t MaxKept = 512, MaxKeptPixels = std::size_t(1) << 22;
    thread_local std::map<TGlyphKey, TGlyphCoverage> kept;
    thread_local std::size_t keptPixels = 0;
    const TGlyphKey key{&face, g, unit, origin.X, origin.Y};
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    TGlyphCoverage glyph = FillGlyph(face, g, unit, origin);
    if (kept.size() >= MaxKept || keptPixels + glyph.Ink.size() > MaxKeptPixels) {
        kept.clear();
        keptPixels = 0;
    }
    keptPixels += glyph.Ink.size();
    return kept.emplace(key, std::move(glyph)).first->second;
}

// A line's cell on the picture, glyph coverage being given from the
// cell's corner: the part of it that lies on the picture, from that corner.
TRect OnPicture(const TRect& cell, const TRaster& r)
{
    return {std::max<std::int64_t>(0, -cell.X0), std::max<std::int64_t>(0, -cell.Y0),
            std::min(cell.Width(), r.Width() - cell.X0), std::min(cell.Height(), r.Height() - cell.Y0)};
}

constexpr double CellMargin = 2;  // pixels around a line in its cell

// A pixel `share` of which (out of InkSteps) is ink, over `under`.
std::uint8_t Shaded(unsigned under, unsigned ink, unsigned share)
{
    return std::uint8_t((under * (InkSteps - share) + ink * share + InkSteps / 2) / InkSteps);
}

// The glyph's ink laid over the pixels of the cell that lie on the
// picture.
void Shade(TRaster& raster, const TGlyphCoverage& glyph, const TRect& cell, unsigned ink)
{
    const TRect shown = OnPicture(cell, raster);
    const TRect& g = glyph.Area;
    const std::int64_t x0 = std::max(shown.X0, g.X0), x1 = std::min(shown.X1, g.X1);
    const std::int64_t y0 = std::max(shown.Y0, g.Y0), y1 = std::min(shown.Y1, g.Y1);
    for (std::int64_t py = y0; py < y1 && x0 < x1; ++py) {
        std::uint8_t* row = raster.Row(int(cell.Y0 + py)) + (cell.X0 + x0);
        const std::uint8_t* share = glyph.Ink.data() + (py - g.Y0) * g.Width() + (x0 - g.X0);
        for (std::int64_t i = 0; i < x1 - x0; ++i)
            row[i] = Shaded(row[i], ink, share[i]);
    }
}

}  // namespace

TRaster::TRaster(int width, int height) : FWidth(width), FHeight(height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("no picture is " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels");
    try {
        FBytes.assign((std::size_t(width) + 1) * std::size_t(height), 0xFF);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("out of memory for a picture of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels");
    }
    for (int y = 0; y < height; ++y)
        Row(y)[-1] = 0;
}

bool TRaster::BlackAndWhite() const
{
    return OnlyGreys(0, 0xFF);
}

bool TRaster::OnlyGreys(std::uint8_t a, std::uint8_t b) const
{
    // A symbol's rows mostly repeat the row below, which holds the same
    // greys. From the bottom up: text, shaded in other greys, mostly lies
    // below the bars.
    for (int y = FHeight - 1; y >= 0; --y) {
        const std::uint8_t* row = Row(y);
        if (y + 1 < FHeight && std::equal(row, row + FWidth, Row(y + 1)))
            continue;
        if (!std::all_of(row, row + FWidth, [=](std::uint8_t p) { return p == a || p == b; }))
            return false;
    }
    return true;
}

void TRaster::Fill(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint8_t grey)
{
    x0 = std::max<std::int64_t>(x0, 0), x1 = std::min<std::int64_t>(x1, FWidth);
    y0 = std::max<std::int64_t>(y0, 0), y1 = std::min<std::int64_t>(y1, FHeight);
    if (x0 >= x1)
        return;
    for (std::int64_t y = y0; y < y1; ++y)
        std::fill(Row(int(y)) + x0, Row(int(y)) + x1, grey);
}

void TRaster::Set(std::int64_t x, std::int64_t y, std::uint8_t grey)
{
    if (x >= 0 && x < FWidth && y >= 0 && y < FHeight)
        Row(int(y))[x] = grey;
}

void TRaster::CopyDown(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1)
{
    x0 = std::max<std::int64_t>(x0, 0), x1 = std::min<std::int64_t>(x1, FWidth);
    y1 = std::min<std::int64_t>(y1, FHeight);
    if (x0 >= x1 || y0 < 0 || y0 >= FHeight)
        return;
    const std::uint8_t* from = Row(int(y0));
    for (std::int64_t y = y0 + 1; y < y1; ++y)
        std::copy(from + x0, from + x1, Row(int(y)) + x0);
}

void TRasterCanvas::Shape(const TScenePolygon& polygon)
{
    const TQuad& p = polygon.Corners;
    const std::uint8_t pen = Grey(polygon.Pen.Color), fill = Grey(polygon.Fill);
    if (FScale == 1) {
        std::vector<TFixed> quad;
        for (const TPoint& corner : p)
            quad.push_back({std::int64_t(corner.X) * 64, std::int64_t(corner.Y) * 64});
        FillFixed(FRaster, std::span(&quad, 1), fill);
        Outline(p, pen);
        return;
    }
    if (polygon.Pen.Width == 1 && polygon.Fill == polygon.Pen.Color) {
        // Scaled, the element with its corners' canvas pixels, filled
        // without an outline, as the window's canvas fills it.
        std::vector<TFixed> hull;
        for (const TPoint& corner : CoveredOutline(p))
            hull.push_back({std::int64_t(corner.X) * FScale * 64, std::int64_t(corner.Y) * FScale * 64});
        FillFixed(FRaster, std::span(&hull, 1), pen);
        return;
    }
    // Any other pen: a band one canvas pixel wide around the edges shifted
    // by half a canvas pixel, as the window's canvas strokes it.
    Stroked(p, std::max(1, polygon.Pen.Width), fill, true, pen);
}

void TRasterCanvas::Outline(const TQuad& p, std::uint8_t grey)
{
    TOutliner(FRaster, grey).Closed(p);
}

// The quadrilateral moved by half a canvas pixel, its outline a band
// `width` canvas pixels wide with mitred corners (bevelled beyond the miter
// limit, squared where the edges turn back, as Qt's stroker does), in
// pixels.
void TRasterCanvas::Stroked(const TQuad& p, int width, std::uint8_t fill, bool filled, std::uint8_t pen)
{
    std::vector<TPointF> c;
    for (const TPoint& corner : p) {
        const TPointF q{corner.X + 0.5, corner.Y + 0.5};
        if (c.empty() || c.back().X != q.X || c.back().Y != q.Y)
            c.push_back(q);
    }
    if (c.size() > 1 && c.front().X == c.back().X && c.front().Y == c.back().Y)
        c.pop_back();
    const double s = FScale;
    const auto device = [&](TPointF q) { return ToFixed({q.X * s, q.Y * s}); };
    if (filled && c.size() > 2) {
        std::vector<TFixed> shape;
        for (const TPointF& q : c)
            shape.push_back(device(q));
        FillFixed(FRaster, std::span(&shape, 1), fill);
    }
    const double half = 0.5 * width;
    if (c.size() == 1) {
        const std::vector<TFixed> dot{device({c[0].X - half, c[0].Y - half}), device({c[0].X + half, c[0].Y - half}),
                                      device({c[0].X + half, c[0].Y + half}), device({c[0].X - half, c[0].Y + half})};
        FillFixed(FRaster, std::span(&dot, 1), pen);
        return;
    }
    double area = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
        area += c[i].X * c[(i + 1) % c.size()].Y - c[(i + 1) % c.size()].X * c[i].Y;
    const double sign = area < 0 ? -1 : 1;
    // The outline offset by `d` outwards (inwards when negative).
    const auto offset = [&](double d) {
        std::vector<TFixed> out;
        const std::size_t n = c.size();
        for (std::size_t i = 0; i < n; ++i) {
            const TPointF prev = c[(i + n - 1) % n], cur = c[i], next = c[(i + 1) % n];
            const auto normal = [&](TPointF a, TPointF b) {
                const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
                return TPointF{sign * dy / len, -sign * dx / len};
            };
            const TPointF n1 = normal(prev, cur), n2 = normal(cur, next);
            const double dot = n1.X * n2.X + n1.Y * n2.Y;
            // The miter reaches d / cos(turn / 2) from the corner; Qt's
            // limit is twice the pen's width.
            const double cosHalf = std::sqrt(std::max(0.0, (1 + dot) / 2));
            if (cosHalf > 1e-9 && std::abs(d) / cosHalf <= 2.0 * width) {
                // The two offset edges' ends with the miter between, as Qt's
                // stroker emits them: each is rounded to 26.6 on its own.
                const double k = d / (1 + dot);
                out.push_back(device({cur.X + d * n1.X, cur.Y + d * n1.Y}));
                out.push_back(device({cur.X + k * (n1.X + n2.X), cur.Y + k * (n1.Y + n2.Y)}));
                out.push_back(device({cur.X + d * n2.X, cur.Y + d * n2.Y}));
            } else {
                // Beyond the limit Qt runs both offset edges on past the
                // corner by the limit, twice the pen's width, and joins
                // their ends.
                const auto unit = [](TPointF a, TPointF b) {
                    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
                    return TPointF{dx / len, dy / len};
                };
                const TPointF in = unit(prev, cur), on = unit(cur, next);
                const double e = 2 * width;
                const TPointF a{cur.X + d * n1.X, cur.Y + d * n1.Y}, b{cur.X + d * n2.X, cur.Y + d * n2.Y};
                out.push_back(device(a));
                out.push_back(device({a.X + e * in.X, a.Y + e * in.Y}));
                out.push_back(device({b.X - e * on.X, b.Y - e * on.Y}));
                out.push_back(device(b));
            }
        }
        return out;
    };
    std::vector<std::vector<TFixed>> band{offset(half)};
    if (!(filled && fill == pen) && c.size() > 2) {
        band.push_back(offset(-half));
        std::reverse(band.back().begin(), band.back().end());
    }
    FillFixed(FRaster, band, pen);
}

void TRasterCanvas::Text(const TSceneText& text)
{
    const TTextLine line(text.Font, FScale, text.Text);
    const std::int64_t left = std::int64_t(text.Cell.X) * FScale, top = std::int64_t(text.Cell.Y) * FScale;
    if (text.Background.Style != TBrushStyle::bsClear)
        FRaster.Fill(left, top, left + line.Width(), top + line.Height(), Grey(text.Background.Color));
    // Glyphs a few pixels high lose their strokes to a one-sample-per-pixel
    // fill, so each pixel takes the share of it the glyph covers, over what
    // lies beneath; each glyph is filled once per place in its line and its
    // coverage reused. Glyphs that overlap are laid one over the other.
    // Bars stay exact: only text is shaded.
    constexpr int Margin = int(CellMargin);
    const std::int64_t w = line.Width() + 2 * Margin, h = line.Height() + 2 * Margin;
    if (w <= 0 || h <= 0 || w * h > MaxTextPixels)
        return;
    const TRect cell{left - Margin, top - Margin, left - Margin + w, top - Margin + h};
    const unsigned ink = Grey(text.Font.Color);
    line.ForEachGlyph(CellMargin, CellMargin, [&](int g, TPointF origin) {
        Shade(FRaster, GlyphCoverage(line.Face(), g, line.Unit(), origin), cell, ink);
    });
}

void TRasterCanvas::Draw(const TScene& scene)
{
    const std::vector<TSceneItem>& items = scene.Items;
    for (std::size_t i = 0; i < items.size();) {
        if (std::holds_alternative<TSceneRect>(items[i])) {
            const std::size_t end = StripeRunEnd(items, i, TRunRows::Same);
            FillRun(std::span(items).subspan(i, end - i));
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

// Filling each rectangle of a run is filling their first row and copying it
// down.
void TRasterCanvas::FillRun(std::span<const TSceneItem> run)
{
    const std::int64_t s = FScale;
    const TRect& first = std::get<TSceneRect>(run.front()).Area;
    if (run.size() == 1) {
        FRaster.Fill(first.X0 * s, first.Y0 * s, first.X1 * s, first.Y1 * s,
                     Grey(std::get<TSceneRect>(run.front()).Color));
        return;
    }
    const std::int64_t top = std::max<std::int64_t>(first.Y0 * s, 0), bottom = first.Y1 * s;
    for (const TSceneItem& item : run) {
        const TSceneRect& r = std::get<TSceneRect>(item);
        if (top < bottom)
            FRaster.Fill(r.Area.X0 * s, top, r.Area.X1 * s, top + 1, Grey(r.Color));
    }
    FRaster.CopyDown(first.X0 * s, std::get<TSceneRect>(run.back()).Area.X1 * s, top, bottom);
}

std::uint8_t Grey(TColor c)
{
    const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return std::uint8_t((r * 11 + g * 16 + b * 5) / 32);
}

}  // namespace qelvo::drawing
