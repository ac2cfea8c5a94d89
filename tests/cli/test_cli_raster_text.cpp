// SPDX-License-Identifier: MIT
// Text on the exporter's raster: each pixel takes the share of it that a
// glyph's outline covers (holes taken away), held to the outline clipped
// to each pixel's square, wherever the glyph lands between pixels; and the
// shading goes over what lies beneath.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RasterCanvas.h"
#include "Text.h"

namespace qelvo::test {
namespace {

using TContour = std::vector<drawing::TPointF>;

// The part of the contour on the side of a line where `inside` holds, `cut`
// giving where an edge crosses the line.
template <class TInside, class TCut>
TContour Clipped(const TContour& contour, TInside inside, TCut cut)
{
    TContour out;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const drawing::TPointF a = contour[i], b = contour[(i + 1) % contour.size()];
        if (inside(a))
            out.push_back(a);
        if (inside(a) != inside(b))
            out.push_back(cut(a, b));
    }
    return out;
}

double SignedArea(const TContour& c)
{
    double twice = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
        twice += c[i].X * c[(i + 1) % c.size()].Y - c[(i + 1) % c.size()].X * c[i].Y;
    return twice / 2;
}

// The exact share of pixel (px, py) that the contours cover: each clipped
// to the pixel's square and its area taken, holes winding against the
// outlines round them.
double ExactShare(const std::vector<TContour>& contours, int px, int py)
{
    const auto atX = [](double x) {
        return [x](drawing::TPointF a, drawing::TPointF b) { return drawing::TPointF{x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)}; };
    };
    const auto atY = [](double y) {
        return [y](drawing::TPointF a, drawing::TPointF b) { return drawing::TPointF{a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y}; };
    };
    double area = 0;
    for (TContour c : contours) {
        c = Clipped(c, [&](drawing::TPointF p) { return p.X >= px; }, atX(px));
        c = Clipped(c, [&](drawing::TPointF p) { return p.X <= px + 1; }, atX(px + 1));
        c = Clipped(c, [&](drawing::TPointF p) { return p.Y >= py; }, atY(py));
        c = Clipped(c, [&](drawing::TPointF p) { return p.Y <= py + 1; }, atY(py + 1));
        area += SignedArea(c);
    }
    return std::abs(area);
}

// A scene of one text, its cell's background left as it is.
TScene TextScene(const std::string& text, const TFont& font, TPoint cell)
{
    TScene scene;
    scene.Items.emplace_back(TSceneText{text, font, cell, {clWhite, TBrushStyle::bsClear}, {}});
    return scene;
}

struct TGlyphCase {
    const char* Font;
    char Character;
    int Points;  // font size
    int Scale;   // pixels per canvas pixel
};

// A caption's size and larger, whole and scaled (which moves the glyph by
// other fractions of a pixel); glyphs with one hole and with two.
const TGlyphCase GlyphCases[] = {
    {"OCR B", '0', 8, 1}, {"OCR B", '8', 8, 1}, {"OCR B", '8', 8, 3},  {"OCR B", '0', 11, 2},
    {"Sans", 'A', 9, 1},  {"Sans", 'B', 7, 3},  {"Sans", 'g', 30, 1},  {"Sans", 'e', 10, 5},
};

TEST(RasterText, EachPixelTakesTheShareOfItTheOutlineCovers)
{
    for (const TGlyphCase& c : GlyphCases) {
        SCOPED_TRACE(std::string(c.Font) + " '" + c.Character + "' " + std::to_string(c.Points) + " pt x" +
                     std::to_string(c.Scale));
        const TFont font{c.Font, c.Points, clBlack};
        const std::string text(1, c.Character);
        const drawing::TTextLine line(font, c.Scale, text);
        const int x = 3, y = 2;  // canvas pixels
        drawing::TRaster raster((x + 2) * c.Scale + line.Width() + 4, (y + 2) * c.Scale + line.Height() + 4);
        drawing::TRasterCanvas(raster, c.Scale).Draw(TextScene(text, font, {x, y}));

        // The outline in device pixels, from the face's points placed at
        // each glyph's origin, y downwards.
        std::vector<TContour> contours;
        const drawing::glyphs::TFace& face = line.Face();
        line.ForEachGlyph(x * c.Scale, y * c.Scale, [&](int g, drawing::TPointF origin) {
            const drawing::glyphs::TGlyph& glyph = face.Glyphs[g];
            for (std::uint32_t k = glyph.FirstContour; k < glyph.FirstContour + glyph.ContourCount; ++k) {
                TContour& contour = contours.emplace_back();
                for (std::uint32_t p = k == 0 ? 0 : face.ContourEnds[k - 1]; p < face.ContourEnds[k]; ++p)
                    contour.push_back({origin.X + face.Points[2 * p] * line.Unit(),
                                       origin.Y - face.Points[2 * p + 1] * line.Unit()});
            }
        });
        // Each pixel's share is told to a 16th, and its grey rounded.
        constexpr double Tolerance = 1.0 / 32 + 1.0 / 510 + 1e-4;
        double ink = 0, worst = 0;
        for (int py = 0; py < raster.Height(); ++py)
            for (int px = 0; px < raster.Width(); ++px) {
                const double share = (255 - raster.Row(py)[px]) / 255.0;
                ink += share;
                worst = std::max(worst, std::abs(share - ExactShare(contours, px, py)));
            }
        EXPECT_LE(worst, Tolerance);
        EXPECT_GT(ink, 10.0);  // the glyph was drawn at all
    }
}

TEST(RasterText, InkIsLaidOverWhatLiesBeneath)
{
    // White text over a black band and over white paper: over the band it
    // lightens what the glyph covers as much as it would darken black
    // text on white (but for rounding a half); over the paper it leaves
    // nothing.
    const TFont black{"Sans", 12, clBlack}, white{"Sans", 12, clWhite};
    const drawing::TTextLine line(black, 1, "O");
    const auto draw = [&](const TFont& font, bool band) {
        drawing::TRaster raster(line.Width() + 10, line.Height() + 10);
        if (band)
            raster.Fill(0, 0, raster.Width(), raster.Height(), 0);
        drawing::TRasterCanvas(raster, 1).Draw(TextScene("O", font, {4, 4}));
        return raster;
    };
    const drawing::TRaster onWhite = draw(black, false), onBand = draw(white, true), whiteOnWhite = draw(white, false);
    int differ = 0, marked = 0;
    for (int py = 0; py < onWhite.Height(); ++py)
        for (int px = 0; px < onWhite.Width(); ++px) {
            differ += std::abs(onBand.Row(py)[px] - (255 - onWhite.Row(py)[px])) > 1;
            marked += whiteOnWhite.Row(py)[px] != 255;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(marked, 0);
}

}  // namespace
}  // namespace qelvo::test
