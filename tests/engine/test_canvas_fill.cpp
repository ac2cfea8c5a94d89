// SPDX-License-Identifier: MIT
// The Qt canvas: each call draws at once under the painter's current state,
// its direct writer and its painter path cover the same pixels at every
// scale and angle, a scene drawn is what the engine paints through the
// canvas, and a caption keeps its size beside the bars on any device.
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include "Barcode.h"
#include "EncodedSymbol.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "Scene.h"

using namespace qelvo;

namespace {

// Paints the same content by two routes and compares the images pixel by pixel. The contract tests
// send single polygons and stripe bands through TQtCanvas under many painter states and compare
// them with plain rectangle fills by a second painter. The fill tests paint whole barcodes with
// the direct writer switched on and off, and also against enlarged images and recorded polygons.
// The caption test measures text cells instead. Coordinates are canvas pixels until the scale
// turns them into device pixels, so images for scaled symbols are made larger to match.
constexpr TColor Bar = 0x00113355;
constexpr TColor Space = 0x00FFCC99;  // unlike the background
const QColor Background(0xEE, 0xF4, 0xF8);

// Corners covering columns x .. x + columns - 1 and rows y .. y + rows - 1.
TQuad Quad(int x, int y, int columns, int rows)
{
    // Corners are inclusive: 16 columns and 31 rows from 0,0 end at 15,30 and cover 496 pixels.
    return {{{x, y}, {x, y + rows - 1}, {x + columns - 1, y + rows - 1}, {x + columns - 1, y}}};
}

int CountPixels(const QImage& image, QRgb pixel)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == pixel;
    // The match is on the whole QRgb value with its alpha, so callers pass opaque colours.
    return n;
}

QImage Blank(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    // A new QImage has undefined content, so it is filled before anything is painted or compared.
    image.fill(Background);
    return image;
}

// Equal images, or where they first differ.
::testing::AssertionResult SameImage(const QImage& a, const QImage& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    // Sizes are settled first, because the loop reads b at coordinates taken from a.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    QPoint first;
    // The && keeps the counter from moving on equal pixels, and its old value 0 marks the first
    // difference, in row order.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                first = {x, y};
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << first.x() << ","
                                         << first.y() << ": " << QColor(a.pixel(first)).name().toStdString() << " against "
                                         << QColor(b.pixel(first)).name().toStdString();
}

// ---- Each call at once, under the painter's state of that moment.

struct PainterState {
    const char* Name;
    // Run on the tested painter and on the comparison painter alike, so both draw under the same
    // state.
    std::function<void(QPainter&)> Set;
};

// Half opacity and difference mode expose a pixel that is painted twice, which plain opaque
// painting would hide. Behind an opaque background nothing may show. The viewport has the size of
// the 90 x 80 image, so it moves without scaling, and the turn maps x,y to 60 - y,x, which brings
// the drawing back into view.
const PainterState States[] = {
    {"plain", [](QPainter&) {}},
    {"clipped to a rectangle", [](QPainter& p) { p.setClipRect(0, 0, 10, 10); }},
    {"clipped to an ellipse", [](QPainter& p) { p.setClipRegion(QRegion(2, 3, 30, 40, QRegion::Ellipse)); }},
    {"moved by whole pixels", [](QPainter& p) { p.translate(20, 0); }},
    {"moved by the viewport", [](QPainter& p) { p.setViewport(7, 5, 90, 80); }},
    {"moved by half pixels", [](QPainter& p) { p.translate(20.5, 3.5); }},
    {"scaled", [](QPainter& p) { p.scale(2, 1.5); }},
    {"turned", [](QPainter& p) { p.translate(60, 0); p.rotate(90); }},
    {"half opaque", [](QPainter& p) { p.setOpacity(0.5); }},
    {"source", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }},
    {"behind", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_DestinationOver); }},
    {"difference", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Difference); }},
};

// What the canvas is asked to draw, and the rectangles (in canvas pixels,
// with their colours) it must fill for that.
struct Drawing {
    const char* Name;
    std::function<void(TQtCanvas&)> Draw;
    std::vector<std::pair<QRect, TColor>> Fills;
};

// The widths add up to 12. The third and fourth stripes are both bars with no space between them,
// so a gap or an overlap at their seam would show.
const TStripe BandItems[] = {{2, 0, Bar}, {3, 0, Space}, {1, 0, Bar}, {4, 0, Bar}, {2, 0, Space}};
const TStripe ShortItems[] = {{2, 0, Bar}, {3, 0, Space}, {1, 18, Bar}, {4, 0, Bar}};

TStripes Band(std::span<const TStripe> items, int quarterTurns, TPoint origin)
{
    // The band's width is the sum of its stripes, 12 for BandItems and 10 for ShortItems, so a
    // changed array needs no second edit.
    std::int64_t width = 0;
    for (const TStripe& s : items)
        width += s.Width;
    return {items, 0, width, 30, origin, quarterTurns};
}

std::vector<std::pair<QRect, TColor>> StripeFills(const TStripes& stripes)
{
    std::vector<std::pair<QRect, TColor>> fills;
    // Each stripe starts where the one before it ends: for BandItems at 0, 2, 5, 6 and 10.
    std::int64_t x = stripes.Left;
    for (const TStripe& s : stripes.Items) {
        const TQuad q = stripes.Corners(x, s);
        // A turned band lists its corners in another order, so opposite corners are sorted into
        // top left and bottom right. QRect built from two points includes both, which fits the
        // inclusive corners.
        const QPoint a(std::min(q[0].X, q[2].X), std::min(q[0].Y, q[2].Y));
        const QPoint c(std::max(q[0].X, q[2].X), std::max(q[0].Y, q[2].Y));
        fills.push_back({QRect(a, c), s.Color});
        x += s.Width;
    }
    return fills;
}

const Drawing Drawings[] = {
    {"a polygon of 16 x 31", [](TCanvas& c) { c.Polygon(Quad(0, 0, 16, 31)); }, {{QRect(0, 0, 16, 31), Bar}}},
    {"a band at 0 degrees", [](TCanvas& c) { c.FillStripes(Band(BandItems, 0, {1, 2})); },
     StripeFills(Band(BandItems, 0, {1, 2}))},
    {"a band at 180 degrees", [](TCanvas& c) { c.FillStripes(Band(BandItems, 2, {13, 33})); },
     StripeFills(Band(BandItems, 2, {13, 33}))},
    {"a band at 90 degrees", [](TCanvas& c) { c.FillStripes(Band(BandItems, 1, {3, 14})); },
     StripeFills(Band(BandItems, 1, {3, 14}))},
    {"stripes of two heights", [](TCanvas& c) { c.FillStripes(Band(ShortItems, 0, {1, 2})); },
     StripeFills(Band(ShortItems, 0, {1, 2}))},
    // A band on one rows, one rectangle on others, and an empty one.
    {"a scene's rectangles",
     [](TQtCanvas& c) {
         TScene scene;
         scene.Items = {TSceneRect{{1, 2, 4, 30}, Bar}, TSceneRect{{4, 2, 9, 30}, Space},
                        TSceneRect{{20, 40, 26, 43}, Bar}, TSceneRect{{30, 30, 30, 50}, Space}};
         c.Draw(scene);
     },
     {{QRect(1, 2, 3, 28), Bar}, {QRect(4, 2, 5, 28), Space}, {QRect(20, 40, 6, 3), Bar}}},
};

TEST(CanvasContract, EachCallDrawsAtOnceUnderThePaintersCurrentState)
{
    // 12 states, 5 drawings and 2 scales make 120 comparisons, each with images and painters of
    // its own, so no state carries over.
    for (const PainterState& state : States)
        for (const Drawing& drawing : Drawings)
            for (const int scale : {1, 2}) {
                // The canvas is made before the painter's state changes.
                QImage image = Blank(90, 80);
                QPainter painter(&image);
                TQtCanvas canvas(painter, scale);
                canvas.SetPen({1, Bar});
                canvas.SetBrushColor(Bar);
                // Set after the canvas exists and has its colours, so a canvas that remembered the
                // clip or transform from its construction would draw in the wrong place.
                state.Set(painter);
                drawing.Draw(canvas);
                // A deep copy taken before any destructor runs: drawing put off until the canvas
                // or painter goes away would be missing from it.
                const QImage drawn = image.copy();  // canvas and painter still alive

                QImage expected = Blank(90, 80);
                QPainter oracle(&expected);
                state.Set(oracle);
                // Scaling position and size apart keeps the blocks whole: a stripe at 1,2 of 2 x
                // 31 pixels becomes one at 2,4 of 4 x 62 for scale 2.
                for (const auto& [rect, color] : drawing.Fills)
                    oracle.fillRect(QRect(rect.topLeft() * scale, rect.size() * scale), ToQColor(color));
                oracle.end();
                EXPECT_TRUE(SameImage(drawn, expected)) << drawing.Name << ", painter " << state.Name << ", scale " << scale;
            }
}

TEST(CanvasContract, OnePolygonKeepsClipAndMove)
{
    const auto draw = [](const std::function<void(QPainter&)>& set) {
        QImage image = Blank(60, 40);
        QPainter painter(&image);
        TQtCanvas canvas(painter);
        set(painter);
        canvas.SetPen({1, Bar});
        canvas.SetBrushColor(Bar);
        canvas.Polygon(Quad(0, 0, 16, 31));
        return image.copy();
    };
    const QRgb bar = ToQColor(Bar).rgb();
    // The polygon is larger than the clip both ways, so exactly 10 × 10 = 100 pixels remain.
    EXPECT_EQ(CountPixels(draw([](QPainter& p) { p.setClipRect(0, 0, 10, 10); }), bar), 100);
    const QImage moved = draw([](QPainter& p) { p.translate(20, 0); });
    EXPECT_EQ(CountPixels(moved, bar), 496);
    // The cut-out at 20,0 holds all 16 × 31 = 496 bar pixels counted above, so none lies outside
    // the moved rectangle.
    EXPECT_EQ(CountPixels(moved.copy(20, 0, 16, 31), bar), 496);
}

TEST(CanvasContract, ImageSharedWhilePaintingKeepsItsCopy)
{
    QImage image = Blank(200, 60);
    QPainter painter(&image);
    const QImage before = image;  // shares the pixels until either side writes
    TQtCanvas canvas(painter);
    canvas.SetPen({1, Bar});
    canvas.SetBrushColor(Bar);
    canvas.Polygon(Quad(0, 0, 16, 31));
    canvas.FillStripes(Band(BandItems, 0, {20, 0}));
    painter.end();
    // The same pixel must be background in the earlier copy and bar in the painted image; a write
    // into shared storage would change both.
    EXPECT_EQ(before.pixel(0, 0), Background.rgb());
    EXPECT_EQ(image.pixel(0, 0), ToQColor(Bar).rgb());
    // Column 20 is the first one of the band, so this covers FillStripes, where the check above
    // covers Polygon.
    EXPECT_EQ(image.pixel(20, 0), ToQColor(Bar).rgb());
}

TEST(CanvasContract, AntialiasedPainterGetsWholePixelsAndKeepsItsHint)
{
    // A slanted polygon through the painter: no blended edge pixels.
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TQtCanvas canvas(painter);
    canvas.SetPen({1, clBlack});
    canvas.SetBrushColor(clBlack);
    canvas.Polygon({{{10, 5}, {40, 20}, {30, 40}, {0, 25}}});
    // The canvas may switch smoothing off for its own drawing, but the caller's hint has to be in
    // force again afterwards.
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    const int black = CountPixels(image, qRgb(0, 0, 0));
    // The outline encloses an area of 750 pixels, so 500 is a loose floor that rules out an empty
    // or barely filled polygon.
    EXPECT_GT(black, 500);
    // Black and white together make up all 3600 pixels; a single blended edge pixel would belong
    // to neither count.
    EXPECT_EQ(black + CountPixels(image, qRgb(255, 255, 255)), 60 * 60);
}

// ---- The direct writer and the painter path agree.

// Stripes of one height; short bars; bars standing upwards; more elements
// than the renderer hands over at once; a symbol one row high.
struct Kind {
    TBarcodeType Typ;
    const char* Text;
    int Modul, Height;
};
// Order matters: Symbol takes entry 0 by default and one test picks entry 4 by its index. The
// Code39 text has 51 characters, with start and stop 53, and at 10 elements each with the gap that
// is about 530, past the 512 it is meant to exceed.
constexpr Kind Kinds[] = {
    {bcCodeEAN13, "400638133393", 2, 40},
    {bcCodePostNet, "12345", 2, 40},
    {bcCodeEAN13, "400638133393", 2, -30},
    {bcCode39, "THIS TEXT IS LONG ENOUGH FOR MORE THAN 512 ELEMENTS", 1, 40},
    {bcCodeEAN13, "400638133393", 1, 1},
};

TBarcode Symbol(double angle, int left, int top, const Kind& kind = Kinds[0])
{
    TBarcode b;
    b.Typ = kind.Typ;
    b.Text = kind.Text;
    b.Checksum = true;
    b.SetModul(kind.Modul);
    b.Height = kind.Height;
    b.Angle = angle;
    b.Left = left;
    b.Top = top;
    // Spaces get a colour other than the white of the image, so a missing or misplaced space shows
    // as well as a bar.
    b.Color = Space;
    b.ColorBar = Bar;
    return b;
}

// A scaled image is Side × scale pixels wide, which keeps the canvas at 300 units and the
// positions used below valid at every scale.
constexpr int Side = 300;  // canvas pixels

// Takes the barcode by value, so one symbol can be painted twice for a comparison without the
// first painting affecting the second. Width and height are device pixels and do not grow with the
// scale by themselves; the caller multiplies them.
QImage Paint(TBarcode b, int scale, bool direct, QImage::Format format = QImage::Format_RGB32, int width = Side,
             int height = Side)
{
    QImage image(width, height, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter, scale);
    // The one difference between the two images of a comparison: true allows the direct writer,
    // false sends the fills through QPainter.
    canvas.SetDirectFill(direct);
    b.PaintTo(canvas);
    painter.end();
    // Brought to one format after painting, so that SameImage compares colours and not the way a
    // format stores them.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Names the failing combination, since the loops run through hundreds of them within one test.
std::string Where(const Kind& kind, double angle, int left, int top, int scale)
{
    std::ostringstream where;
    where << kind.Text << " height " << kind.Height << " angle " << angle << " at " << left << "," << top
          << " scale " << scale;
    return where.str();
}

TEST(CanvasFill, DirectWriterEqualsPainterPathAtEveryScaleAndAngle)
{
    // Inside at every angle, and hanging over each of the image's edges.
    const std::pair<int, int> positions[] = {{150, 150}, {-60, 150}, {260, 30}, {150, 290}, {20, -10}};
    // 5 kinds, 3 scales, 9 angles and 5 positions make 675 pairs. The angles -90 and 450 are 270
    // and 90 written differently and check that angles outside one turn take the same route; 30,
    // 150 and -45 give slanted edges.
    for (const Kind& kind : Kinds)
        for (const int scale : {1, 2, 3})
            for (const double angle : {0.0, 90.0, 180.0, 270.0, -90.0, 450.0, 30.0, 150.0, -45.0})
                for (const auto& [left, top] : positions) {
                    const TBarcode b = Symbol(angle, left, top, kind);
                    EXPECT_TRUE(SameImage(Paint(b, scale, true, QImage::Format_RGB32, Side * scale, Side * scale),
                                          Paint(b, scale, false, QImage::Format_RGB32, Side * scale, Side * scale)))
                        << Where(kind, angle, left, top, scale);
                }
}

TEST(CanvasFill, DirectWriterEqualsPainterPathInEveryImageFormat)
{
    // Both formats have an alpha channel, unlike the RGB32 used elsewhere, so pixels written
    // directly must carry the right alpha to match the painter's.
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied})
        for (const double angle : {0.0, 90.0, 180.0})
            for (const int scale : {1, 2}) {
                const TBarcode b = Symbol(angle, 150, 150);
                EXPECT_TRUE(SameImage(Paint(b, scale, true, format, Side * scale, Side * scale),
                                      Paint(b, scale, false, format, Side * scale, Side * scale)))
                    << "format " << format << " angle " << angle << " scale " << scale;
            }
}

// Upright symbols: each canvas pixel becomes a block of scale × scale, on
// both paths.
TEST(CanvasFill, ScaledUprightSymbolIsTheUnscaledOneBlownUp)
{
    for (const Kind& kind : Kinds)
        for (const double angle : {0.0, 90.0, 180.0, 270.0})
            for (const int scale : {2, 3})
                for (const bool direct : {true, false}) {
                    const TBarcode b = Symbol(angle, 150, 150, kind);
                    // The fast transformation repeats pixels without mixing them. A smooth one
                    // would blend colours at the edges, and no painted symbol could equal it.
                    const QImage blownUp = Paint(b, 1, direct).scaled(Side * scale, Side * scale, Qt::IgnoreAspectRatio,
                                                                       Qt::FastTransformation);
                    EXPECT_TRUE(SameImage(Paint(b, scale, direct, QImage::Format_RGB32, Side * scale, Side * scale),
                                          blownUp))
                        << Where(kind, angle, 150, 150, scale) << (direct ? " direct" : " painter");
                }
}

TEST(CanvasFill, PainterPathAtScaleThreeEndsWhereTheSymbolEnds)
{
    // Height 1: canvas rows 0 and 1, device rows 0 to 5; row 6 stays white.
    const TBarcode b = Symbol(0, 0, 0, Kinds[4]);
    // The image ends one row below the symbol, so one row too many is visible. An EAN-13 of 95
    // modules is 285 pixels wide at scale 3, so it spans the full 256 columns and each pixel of
    // the last row has symbol above it.
    const QImage painted = Paint(b, 3, false, QImage::Format_RGB32, 256, 7);
    EXPECT_EQ(CountPixels(painted.copy(0, 6, 256, 1), qRgb(255, 255, 255)), 256);
    // Comparing the whole image extends the same end row to the direct writer.
    EXPECT_TRUE(SameImage(painted, Paint(b, 3, true, QImage::Format_RGB32, 256, 7)));
}

// At scale 1 the canvas draws what QPainter's own polygon with a one-pixel
// pen draws for each element.
TEST(CanvasFill, UnscaledEqualsQPaintersPolygons)
{
    for (const Kind& kind : Kinds)
        for (const double angle : {0.0, 90.0, 180.0, 270.0, 30.0, 150.0})
            for (const bool direct : {true, false}) {
                TBarcode b = Symbol(angle, 150, 150, kind);
                test::RecordingCanvas recorded;
                // A separate copy is recorded, which leaves b as it was set up for Paint.
                TBarcode copy = b;
                copy.PaintTo(recorded);
                QImage expected(Side, Side, QImage::Format_RGB32);
                expected.fill(Qt::white);
                QPainter painter(&expected);
                for (const test::RecordedPolygon& p : recorded.polygons) {
                    QPen pen(ToQColor(p.PenColor));
                    // A cosmetic pen stays one device pixel wide. The outline is needed because
                    // the fill alone stops short of the last column and row: corners 0,0 to 15,30
                    // would fill 15 x 30 instead of 16 x 31.
                    pen.setCosmetic(true);
                    painter.setPen(pen);
                    painter.setBrush(ToQColor(p.BrushColor));
                    QPolygon polygon;
                    for (const TPoint& pt : p.Points)
                        polygon << QPoint(pt.X, pt.Y);
                    // QPainter leaves out a polygon shrunk to one point;
                    // its outline is that point's pixel.
                    if (polygon.boundingRect().size() == QSize(1, 1))
                        painter.drawPoint(polygon[0]);
                    else
                        painter.drawPolygon(polygon);
                }
                painter.end();
                EXPECT_TRUE(SameImage(Paint(b, 1, direct), expected))
                    << Where(kind, angle, 150, 150, 1) << (direct ? " direct" : " painter");
            }
}

// ---- Scenes.

// What the canvas draws of the symbol's classic scene is what PaintTo
// paints through it, rectangles, polygons and captions alike.
TEST(CanvasScene, DrawnSceneEqualsPaintTo)
{
    const std::pair<int, int> positions[] = {{150, 150}, {-60, 150}, {260, 30}};
    for (const Kind& kind : Kinds)
        for (const int scale : {1, 3})
            for (const double angle : {0.0, 90.0, 180.0, 270.0, 30.0, -45.0})
                for (const auto& [left, top] : positions)
                    for (const TBarcodeOption show : {bcoNone, bcoBoth})
                        for (const bool direct : {true, false}) {
                            TBarcode b = Symbol(angle, left, top, kind);
                            b.ShowText = show;
                            QImage drawn(Side * scale, Side * scale, QImage::Format_RGB32);
                            drawn.fill(Qt::white);
                            QPainter painter(&drawn);
                            TQtCanvas canvas(painter, scale);
                            canvas.SetDirectFill(direct);
                            canvas.Draw(ClassicScene(b.Encode()));
                            painter.end();
                            EXPECT_TRUE(SameImage(drawn, Paint(b, scale, direct, QImage::Format_RGB32, Side * scale,
                                                               Side * scale)))
                                << Where(kind, angle, left, top, scale) << " captions " << show
                                << (direct ? " direct" : " painter");
                        }
}

TEST(CanvasScene, DrawKeepsTheCanvasAndThePainter)
{
    QImage image = Blank(300, 100);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    painter.setFont(font);
    TQtCanvas canvas(painter);
    canvas.SetPen({3, Space});
    canvas.SetBrush({Bar, TBrushStyle::bsClear});
    const TFont before = canvas.Font();
    TBarcode b = Symbol(30, 20, 20);
    b.ShowText = bcoBoth;
    canvas.Draw(ClassicScene(b.Encode()));
    EXPECT_EQ(canvas.Pen(), (TPen{3, Space}));
    EXPECT_EQ(canvas.Brush(), (TBrush{Bar, TBrushStyle::bsClear}));
    EXPECT_EQ(canvas.Font(), before);
    EXPECT_EQ(painter.font(), font);
}

// ---- Captions.

// The white cell a caption leaves on a black image.
QRect CaptionCell(int dpi, int scale)
{
    const int side = 60 * scale;
    QImage image(side * 3, side, QImage::Format_RGB32);
    // Qt keeps the resolution in dots per metre: 96 dpi is 96 / 0.0254, rounded to 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::black);
    QPainter painter(&image);
    TQtCanvas canvas(painter, scale);
    canvas.SetFontSize(4);
    // The brush fills the cell behind the text, and white stands out from the black image, so the
    // cell can be found without knowing the font.
    canvas.SetBrushColor(clWhite);
    canvas.TextOut(2, 3, "400638133393");
    painter.end();
    // Starts as a null rectangle and grows to enclose each white pixel found; it stays null, with
    // height 0, if the caption drew none.
    QRect cell;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                cell |= QRect(x, y, 1, 1);
    return cell;
}

TEST(CanvasText, CaptionKeepsItsSizeBesideTheBars)
{
    // 4 points of a 96-dpi screen, times the scale, whatever the device's
    // own resolution: a printer's pixels are fine already.
    const QRect screen = CaptionCell(96, 1);
    // Stops here if the reference cell is missing or tiny, as the sizes below are judged in
    // proportion to it.
    ASSERT_GT(screen.height(), 3);
    EXPECT_EQ(screen.topLeft(), QPoint(2, 3));
    // Pairs of resolution and scale. The last three scale roughly as dpi / 96, such as 300 / 96 =
    // 3.1 to 3 and 1200 / 96 = 12.5 to 13, while the first two enlarge with the resolution
    // unchanged.
    constexpr int Devices[][2] = {{96, 2}, {96, 3}, {300, 3}, {600, 6}, {1200, 13}};
    for (const auto& [dpi, scale] : Devices) {
        const QRect cell = CaptionCell(dpi, scale);
        // The position must be exact: 2,3 at scale 3 is 6,9.
        EXPECT_EQ(cell.topLeft(), QPoint(2, 3) * scale) << dpi << " dpi, scale " << scale;
        // The size gets a margin of 20 percent, because glyph metrics are fitted to each pixel
        // size and do not grow in strict proportion. A screen cell 5 pixels high may thus measure
        // 12 to 18 at scale 3.
        EXPECT_NEAR(cell.height(), screen.height() * scale, 0.2 * screen.height() * scale)
            << dpi << " dpi, scale " << scale;
        EXPECT_NEAR(cell.width(), screen.width() * scale, 0.2 * screen.width() * scale)
            << dpi << " dpi, scale " << scale;
    }
}

}  // namespace
