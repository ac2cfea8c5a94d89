// SPDX-License-Identifier: MIT
// PaintTo: polygons, rotation, captions and the canvas state.
#include <cmath>
#include <limits>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Barcode.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "Rendering.h"

using namespace qelvo;
using qelvo::test::RecordingCanvas;

namespace {

// A component whose encoder is bypassed: PaintLines draws a given string.
struct Example {
    // PaintLines is called directly in these tests, so the constructor computes the module widths
    // itself, after SetModul. Modul 2 with the default ratio gives 2, 4, 6 and 8 pixels.
    TBarcode b;
    Example()
    {
        b.SetModul(2);
        b.Height = 50;
        b.Left = 10;
        b.Top = 20;
        b.ComputeModuleWidths();
    }
};

// Corners run from the near edge at the element's first pixel to the far edge, across to its last
// pixel and back to the near edge.
TQuad Q(TPoint a, TPoint b, TPoint c, TPoint d) { return {a, b, c, d}; }

}  // namespace

TEST(Render, WorkedExampleAtZeroAndNinetyDegrees)
{
    // "505A": short bars stand on the far edge (y from Height - h to Height).
    const TQuad at0[] = {Q({10, 20}, {10, 70}, {11, 70}, {11, 20}), Q({12, 20}, {12, 70}, {13, 70}, {13, 20}),
                         Q({14, 20}, {14, 70}, {15, 70}, {15, 20}), Q({16, 50}, {16, 70}, {17, 70}, {17, 50})};
    // The symbol now runs upwards, so y falls from 20, while the bars extend to the right from x =
    // 10. The short bar covers the far 20 of 50 pixels, x from 40 to 60.
    const TQuad at90[] = {Q({10, 20}, {60, 20}, {60, 19}, {10, 19}), Q({10, 18}, {60, 18}, {60, 17}, {10, 17}),
                          Q({10, 16}, {60, 16}, {60, 15}, {10, 15}), Q({40, 14}, {60, 14}, {60, 13}, {40, 13})};
    for (const double angle : {0.0, 90.0}) {
        Example ex;
        ex.b.Angle = angle;
        ex.b.ColorBar = 0x0000FF;
        ex.b.Color = 0x00FF00;
        RecordingCanvas canvas;
        ex.b.PaintLines("505A", canvas);
        // Stops the test before the loop indexes polygons that do not exist.
        ASSERT_EQ(canvas.polygons.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(canvas.polygons[i].Points, (angle == 0 ? at0 : at90)[i]) << angle << " element " << i;
            // Element 1 is the space, which is painted as a polygon too, in Color; the others use
            // ColorBar.
            const TColor colour = i == 1 ? 0x00FF00 : 0x0000FF;
            EXPECT_EQ(canvas.polygons[i].PenColor, colour);
            EXPECT_EQ(canvas.polygons[i].BrushColor, colour);
            EXPECT_EQ(canvas.polygons[i].PenWidth, 1);
        }
    }
}

TEST(Render, RotatePointRoundsHalfToEvenAndTurnsCounterClockwise)
{
    // The cosine of this value is tiny but not exactly 0, so whole coordinates come out only
    // because the results are rounded.
    const double quarter = std::numbers::pi / 2;
    EXPECT_EQ(RotatePoint({5, 0}, 0), (TPoint{5, 0}));
    EXPECT_EQ(RotatePoint({5, 0}, quarter), (TPoint{0, -5}));   // runs upwards
    EXPECT_EQ(RotatePoint({0, 5}, quarter), (TPoint{5, 0}));    // bars to the right
    EXPECT_EQ(RotatePoint({5, 0}, -quarter), (TPoint{0, 5}));
    // 45 degrees: (1, 0) -> (0.7071, -0.7071) -> (1, -1); (3, 2) -> 3.54, -0.71
    const double eighth = quarter / 2;
    EXPECT_EQ(RotatePoint({1, 0}, eighth), (TPoint{1, -1}));
    EXPECT_EQ(RotatePoint({3, 2}, eighth), (TPoint{4, -1}));
    EXPECT_EQ(TranslatePoint({1, 2}, {10, 20}), (TPoint{11, 22}));
}

namespace {

// The corner formula on its own: the angle in radians held as a double,
// cosine, sine and each sum in long double, rounded half to even.
TPoint FormulaCorner(std::int64_t x, std::int64_t y, double angle, TPoint origin)
{
    // Worked out in long double and then narrowed on purpose: the angle has to lose the same
    // digits as one stored in a double.
    const double theta = static_cast<long double>(angle) * 3.141592653589793238462643383279502884L / 180;
    const long double c = std::cos(static_cast<long double>(theta));
    const long double s = std::sin(static_cast<long double>(theta));
    const long double lx = x, ly = y;
    // The origin is added after rounding, so a symbol keeps its shape wherever it stands. Rounding
    // last would differ: 0.5 rounds to 0 and gives 1 with an origin of 1, but 1.5 rounds to 2.
    return {static_cast<std::int32_t>(std::rint(lx * c + ly * s)) + origin.X,
            static_cast<std::int32_t>(std::rint(ly * c - lx * s)) + origin.Y};
}

}  // namespace

// At 150, 210, 300 and 330 degrees many corners lie within a hair of a half
// pixel, where an angle held wider than a double rounds the other way.
TEST(Render, SlantedCornersFollowTheFormula)
{
    for (const double angle : {150.0, 210.0, 300.0, 330.0, -150.0, 30.0, 45.0, 12.5}) {
        TBarcode b;
        b.Typ = bcCode128B;
        b.Text = "Slanted 0123";
        b.SetModul(2);
        b.Height = 51;  // odd, so that half the corners meet a half pixel
        b.Left = 300;
        b.Top = 200;
        b.Angle = angle;
        RecordingCanvas canvas;
        b.PaintTo(canvas);
        const std::string lines = b.EncodeLines();
        // Each line code yields one polygon, spaces included, which lets both be walked with one
        // index.
        ASSERT_EQ(canvas.polygons.size(), lines.size());
        const TPoint origin{b.Left, b.Top};
        std::int64_t x = 0;
        int wrong = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Corners name covered pixels, so the last one is start + width - 1, and the next
            // element starts one further on.
            const std::int64_t x1 = x + b.DecodeLineCode(lines[i]).Width - 1;
            const TQuad expected{FormulaCorner(x, 0, angle, origin), FormulaCorner(x, b.Height, angle, origin),
                                 FormulaCorner(x1, b.Height, angle, origin), FormulaCorner(x1, 0, angle, origin)};
            // wrong counts each mismatch, but only the first three of an angle are printed; the
            // counter is advanced only when a corner differs.
            for (int k = 0; k < 4; ++k)
                if (!(canvas.polygons[i].Points[k] == expected[k]) && wrong++ < 3)
                    ADD_FAILURE() << angle << " degrees, element " << i << " corner " << k << ": ("
                                  << canvas.polygons[i].Points[k].X << ", " << canvas.polygons[i].Points[k].Y
                                  << ") instead of (" << expected[k].X << ", " << expected[k].Y << ")";
            x = x1 + 1;
        }
        EXPECT_EQ(wrong, 0) << angle << " degrees";
        // RotatePoint is the same formula about (0, 0).
        const double theta = AngleToRadians(angle);
        for (const TPoint p : {TPoint{0, 51}, TPoint{33, 51}, TPoint{201, 0}})
            EXPECT_EQ(RotatePoint(p, theta), FormulaCorner(p.X, p.Y, angle, {0, 0})) << angle;
    }
}

TEST(Render, ShortBarHeights)
{
    // The short height is 2 * Height / 5 in whole numbers: 14 / 5 is 2 for a height of 7, and 8 /
    // 5 is 1 for a height of 4.
    for (const auto& [height, shortHeight] : {std::pair{50, 20}, {7, 2}, {0, 0}, {4, 1}}) {
        Example ex;
        ex.b.Height = height;
        ex.b.Top = 0;
        RecordingCanvas canvas;
        ex.b.PaintLines("A", canvas);
        // Top is 0, so the near edge is Height minus the short height, and the far edge stays at
        // Height like that of a full bar.
        EXPECT_EQ(canvas.polygons[0].Points[0].Y, height - shortHeight);
        EXPECT_EQ(canvas.polygons[0].Points[1].Y, height);
    }
}

TEST(Render, PaintToRestoresTheCanvasAndCaptions)
{
    // Each caption has its own fixed place: the type name stands at 34 whether or not the text is
    // written above it.
    const std::pair<TBarcodeOption, std::vector<std::pair<int, std::string>>> table[] = {
        {bcoNone, {}},
        {bcoCode, {{20, "1234567890128"}}},
        {bcoTyp, {{34, "EAN13"}}},
        {bcoBoth, {{20, "1234567890128"}, {34, "EAN13"}}},
    };
    for (const auto& [option, captions] : table) {
        TBarcode b;
        b.Text = "1234567890128";
        b.Height = 50;
        b.Left = 10;
        b.Top = 20;
        b.Angle = 30;  // captions stay unrotated
        b.ShowText = option;
        RecordingCanvas canvas;
        // Copied before painting, because PaintTo changes pen, brush and font on the way and has
        // to put all three back.
        const RecordingCanvas before = canvas;
        b.PaintTo(canvas);
        EXPECT_EQ(canvas.polygons.size(), 59u);
        ASSERT_EQ(canvas.texts.size(), captions.size()) << int(option);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            EXPECT_EQ(canvas.texts[i].X, 10);
            EXPECT_EQ(canvas.texts[i].Y, captions[i].first);
            EXPECT_EQ(canvas.texts[i].Text, captions[i].second);
            EXPECT_EQ(canvas.texts[i].FontSize, 4);
            EXPECT_EQ(canvas.texts[i].Background, clWhite);
        }
        EXPECT_EQ(canvas.Pen(), before.Pen());
        EXPECT_EQ(canvas.Brush(), before.Brush());
        EXPECT_EQ(canvas.Font(), before.Font());
    }
}

TEST(Render, FailedEncodingDrawsNothingAndLeavesTheCanvas)
{
    TBarcode b;
    // The default type is EAN-13, which is numeric, so encoding fails on the letter.
    b.Text = "12a";
    RecordingCanvas canvas;
    // A size other than the 4 used for captions, so a leftover change would be visible.
    canvas.SetFontSize(9);
    EXPECT_THROW(b.PaintTo(canvas), Exception);
    EXPECT_TRUE(canvas.polygons.empty());
    EXPECT_EQ(canvas.Font().Size, 9);
}

TEST(Render, UnrepresentableSettingsRaiseInsteadOfOverflowing)
{
    constexpr auto big = std::numeric_limits<std::int32_t>::max();
    constexpr auto small = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* what;
        double angle;
        std::int32_t height, left, top;
        TBarcodeOption show;
    };
    // Each row pushes one coordinate out of the 32-bit range. The symbol is 95 pixels wide, so it
    // does not fit to the right of big - 10. With height 0 the bars themselves fit, and only the
    // caption passes the edge. At 180 degrees the bars point upwards, past the smallest value.
    const Case cases[] = {
        {"nan angle", std::nan(""), 50, 0, 0, bcoNone},
        {"infinite angle", std::numeric_limits<double>::infinity(), 50, 0, 0, bcoNone},
        {"left at the edge", 0, 50, big - 10, 0, bcoNone},
        {"bars below the edge", 0, big, 0, 1, bcoNone},
        {"top at the edge", 0, 50, 0, big - 20, bcoNone},
        {"caption below the edge", 0, 0, 0, big - 5, bcoTyp},
        {"far up", 180, 50, 0, small, bcoNone},
    };
    for (const Case& c : cases) {
        TBarcode b;
        b.Text = "12345";
        b.Angle = c.angle;
        b.Height = c.height;
        b.Left = c.left;
        b.Top = c.top;
        b.ShowText = c.show;
        RecordingCanvas canvas;
        EXPECT_THROW(b.PaintTo(canvas), Exception) << c.what;
        // The range is checked before the first element is painted, so no partial symbol appears.
        EXPECT_TRUE(canvas.polygons.empty()) << c.what;
    }
    // Extreme but representable settings draw.
    TBarcode b;
    // With Top at 0 the bars end exactly at the largest value, the last one that is accepted.
    b.Height = big;
    b.Left = -1000;
    RecordingCanvas canvas;
    EXPECT_NO_THROW(b.PaintTo(canvas));
    EXPECT_EQ(canvas.polygons.back().Points[1].Y, big);
}

TEST(Render, EmptyLinesStillWriteCaptions)
{
    TBarcode b;
    b.ShowText = bcoTyp;
    // No encoding takes place here, so the widths are computed by hand.
    b.ComputeModuleWidths();
    RecordingCanvas canvas;
    b.PaintLines("", canvas);
    // The caption is a separate step and does not depend on whether any bars were drawn.
    b.PaintCaption(canvas);
    EXPECT_TRUE(canvas.polygons.empty());
    EXPECT_EQ(canvas.texts.size(), 1u);
}

// The pixels every element covers on a real QImage, both through the direct
// fill and through QPainter's polygons.
TEST(RenderPixels, WorkedExampleCoversExactlyItsPixels)
{
    // All four bounds are inclusive, as the polygon corners are, so x from 10 to 11 is two pixels.
    struct Cover {
        int x0, x1, y0, y1;
        bool bar;
    };
    const std::vector<Cover> at0 = {{10, 11, 20, 70, true}, {12, 13, 20, 70, false},
                                    {14, 15, 20, 70, true}, {16, 17, 50, 70, true}};
    const std::vector<Cover> at90 = {{10, 60, 19, 20, true}, {10, 60, 17, 18, false},
                                     {10, 60, 15, 16, true}, {40, 60, 13, 14, true}};
    for (const bool direct : {true, false}) {
        for (const double angle : {0.0, 90.0}) {
            Example ex;
            ex.b.Angle = angle;
            ex.b.Color = 0x0000FF;  // red spaces, to tell them from the white image
            QImage image(100, 100, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the pixels are read, and the canvas,
                // declared after it, goes first.
                QPainter painter(&image);
                TQtCanvas canvas(painter);
                canvas.SetDirectFill(direct);
                ex.b.PaintLines("505A", canvas);
            }
            const auto& covers = angle == 0 ? at0 : at90;
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 100; ++x) {
                    QRgb expected = qRgb(255, 255, 255);
                    // The covers do not overlap, so the order in which they are tried makes no
                    // difference.
                    for (const Cover& c : covers)
                        if (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1)
                            expected = c.bar ? qRgb(0, 0, 0) : qRgb(255, 0, 0);
                    // Stops at the first wrong pixel, where a shifted symbol would otherwise
                    // report thousands.
                    ASSERT_EQ(image.pixel(x, y), expected)
                        << "direct " << direct << " angle " << angle << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(RenderPixels, DirectFillEqualsPolygonsAtRightAngles)
{
    // At these angles each element is an upright rectangle, which is what the direct fill can
    // paint without QPainter's polygons.
    for (const double angle : {0.0, 90.0, 180.0, 270.0, -90.0}) {
        TBarcode b;
        b.Text = "400638133393";
        b.Checksum = true;
        b.SetModul(2);
        b.Height = 40;
        // At 2 pixels a module the symbol is 190 pixels long, so from 150 it runs past the edge of
        // the 300 pixel image in every direction. Both ways of painting therefore have to cut it
        // off alike.
        b.Left = 150;
        b.Top = 150;
        b.Angle = angle;
        const QImage direct = qelvo::test::PaintOnImage(b, 300, 300, true);
        const QImage polygons = qelvo::test::PaintOnImage(b, 300, 300, false);
        EXPECT_EQ(direct, polygons) << angle;
    }
}
