// The Qt canvas writes upright bars straight into a 32-bit QImage; those
// pixels must be the ones QPainter's fillRect and polygons give.
#include <sstream>
#include <string>
#include <utility>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Barcode.h"
#include "QtCanvas.h"

using namespace qelvo;

namespace {

enum class Path { Scanlines, FillRect, Polygons };

// Stripes of one height; short bars; bars standing upwards; more elements
// than the renderer hands over at once.
struct Kind {
    TBarcodeType Typ;
    const char* Text;
    int Modul, Height;
};
constexpr Kind Kinds[] = {
    {bcCodeEAN13, "400638133393", 2, 40},
    {bcCodePostNet, "12345", 2, 40},
    {bcCodeEAN13, "400638133393", 2, -30},
    {bcCode39, "THIS TEXT IS LONG ENOUGH FOR MORE THAN 512 ELEMENTS", 1, 40},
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
    b.Color = 0x00FFCC99;  // spaces unlike the background
    b.ColorBar = 0x00113355;
    return b;
}

QImage Paint(TBarcode b, QImage::Format format, int scale, Path path, const QTransform& transform = {},
             int width = 420)
{
    QImage image(width * scale, 420 * scale, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(transform);
    // A clip that hides nothing still sends every fill through QPainter.
    if (path == Path::FillRect)
        painter.setClipRect(painter.transform().inverted().mapRect(image.rect()));
    TQtCanvas canvas(painter, scale);
    canvas.SetDirectFill(path != Path::Polygons);
    b.PaintTo(canvas);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

// QPainter's polygons lose a pixel where they are clipped at the image's
// edge; they are compared only where the symbol fits.
void ExpectPathsAgree(const TBarcode& b, QImage::Format format, int scale, bool fits, const std::string& where)
{
    const QImage scanlines = Paint(b, format, scale, Path::Scanlines);
    EXPECT_EQ(scanlines, Paint(b, format, scale, Path::FillRect)) << where;
    if (scale == 1 && fits) {
        EXPECT_EQ(scanlines, Paint(b, format, scale, Path::Polygons)) << where;
    }
}

}  // namespace

TEST(CanvasFill, ScanlinesEqualFillRectAndPolygons)
{
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied};
    // Inside at every angle, and hanging over the image's edges.
    const std::pair<int, int> positions[] = {{210, 210}, {-60, 210}, {380, 30}, {210, 400}};
    for (const Kind& kind : Kinds)
        for (const QImage::Format format : formats)
            for (const int scale : {1, 2})
                for (const double angle : {0.0, 90.0, 180.0, 270.0, -90.0, 450.0})
                    for (const auto& [left, top] : positions) {
                        std::ostringstream where;
                        where << kind.Text << " height " << kind.Height << " format " << format << " scale "
                              << scale << " angle " << angle << " at " << left << "," << top;
                        ExpectPathsAgree(Symbol(angle, left, top, kind), format, scale, left == 210 && top == 210,
                                         where.str());
                    }
}

TEST(CanvasFill, RowsCopiedAtEveryDistanceFromAlignment)
{
    // Rows 4 to 32 bytes apart modulo 32; bands starting at every pixel of
    // a block, and bands the image's right edge cuts down to a few pixels.
    for (int width = 417; width <= 424; ++width)
        for (int left = 0; left < 9; ++left)
            for (const int modul : {1, 2}) {
                TBarcode b = Symbol(0, left, 5);
                b.SetModul(modul);
                const QImage scanlines = Paint(b, QImage::Format_RGB32, 1, Path::Scanlines, {}, width);
                EXPECT_EQ(scanlines, Paint(b, QImage::Format_RGB32, 1, Path::FillRect, {}, width))
                    << "image width " << width << " left " << left << " modul " << modul;
                b.Left = width - 3 - left;  // only a few pixels of it on the image
                EXPECT_EQ(Paint(b, QImage::Format_RGB32, 1, Path::Scanlines, {}, width),
                          Paint(b, QImage::Format_RGB32, 1, Path::FillRect, {}, width))
                    << "image width " << width << " clipped, left " << b.Left << " modul " << modul;
            }
}

TEST(CanvasFill, PainterTransformIsHonoured)
{
    // A translated painter takes QPainter's own path; the bars move with it.
    const TBarcode b = Symbol(0, 10, 10);
    const QImage moved = Paint(b, QImage::Format_RGB32, 1, Path::Scanlines, QTransform::fromTranslate(40, 25));
    const QImage expected = Paint(Symbol(0, 50, 35), QImage::Format_RGB32, 1, Path::Scanlines);
    EXPECT_EQ(moved, expected);
}

TEST(CanvasFill, ImageSharedWhilePaintingKeepsItsCopy)
{
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QImage before = image;  // shares the pixels until either side writes
    TQtCanvas canvas(painter);
    TBarcode b = Symbol(0, 0, 0);
    b.PaintTo(canvas);
    painter.end();
    EXPECT_EQ(before.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x55, 0x33, 0x11));
}

TEST(CanvasFill, SymbolIsWholeWhenPaintToReturns)
{
    // Runs of bars are completed lazily; PaintTo must not return before.
    for (const double angle : {0.0, 90.0, 180.0}) {
        const TBarcode settings = Symbol(angle, 210, 210);
        QImage image(420, 420, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TQtCanvas canvas(painter);
        TBarcode b = settings;
        b.PaintTo(canvas);
        const QImage whileAlive = image.copy();
        EXPECT_EQ(whileAlive, Paint(settings, QImage::Format_RGB32, 1, Path::Polygons)) << angle;
    }
}
