#include "QtCanvas.h"

#include <algorithm>
#include <cstdlib>

#include <QFontMetrics>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QString>

namespace qelvo {

QColor ToQColor(TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c)
{
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}

namespace {

// Beyond any device's pixels, far inside int.
constexpr std::int64_t DeviceLimit = 1 << 24;

// A 32-bit image whose pixels hold 0xAARRGGBB with opaque alpha for an
// opaque colour, in every one of these formats.
QImage* WritableImage(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return nullptr;
    }
}

// `rows` rows of `width` pixels from `first` on. Bars are a few pixels wide
// and many rows tall: a fixed width per row lets the compiler store each row
// at once instead of looping over its pixels.
template <int Width>
void FillNarrow(uchar* first, qsizetype stride, int rows, quint32 pixel)
{
    for (int y = 0; y < rows; ++y, first += stride) {
        auto* row = reinterpret_cast<quint32*>(first);
        for (int x = 0; x < Width; ++x)
            row[x] = pixel;
    }
}

void FillRows(uchar* first, qsizetype stride, int rows, int width, quint32 pixel)
{
    switch (width) {
    case 1: return FillNarrow<1>(first, stride, rows, pixel);
    case 2: return FillNarrow<2>(first, stride, rows, pixel);
    case 3: return FillNarrow<3>(first, stride, rows, pixel);
    case 4: return FillNarrow<4>(first, stride, rows, pixel);
    case 5: return FillNarrow<5>(first, stride, rows, pixel);
    case 6: return FillNarrow<6>(first, stride, rows, pixel);
    case 7: return FillNarrow<7>(first, stride, rows, pixel);
    case 8: return FillNarrow<8>(first, stride, rows, pixel);
    default:
        for (int y = 0; y < rows; ++y, first += stride)
            std::fill_n(reinterpret_cast<quint32*>(first), width, pixel);
    }
}

}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter, int scale)
    : FPainter(painter), FScale(std::max(1, scale)), FImage(WritableImage(painter))
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FFontColor = FromQColor(FPainter.pen().color());
    CheckDirectTarget();
}

void TQtCanvas::SetPen(const TPen& pen)
{
    if (FPenApplied && pen == FPen)
        return;
    FPen = pen;
    FPenApplied = false;
}

void TQtCanvas::SetBrush(const TBrush& brush)
{
    if (FBrushApplied && brush == FBrush)
        return;
    FBrush = brush;
    FBrushApplied = false;
}

TFont TQtCanvas::Font() const
{
    CheckDirectTarget();
    if (!FFontKnown) {
        const QFont f = FPainter.font();
        FFont = {f.family().toStdString(), f.pointSize(), FFontColor};
        FFontKnown = true;
    }
    return FFont;
}

void TQtCanvas::SetFont(const TFont& font)
{
    if (FFontKnown && font == FFont)
        return;
    QFont f = FPainter.font();
    if (!font.Name.empty())
        f.setFamily(QString::fromStdString(font.Name));
    if (font.Size > 0)
        f.setPointSize(font.Size);
    FPainter.setFont(f);
    FFontColor = font.Color;
    FFontKnown = false;
}

void TQtCanvas::ApplyState()
{
    if (!FPenApplied)
        ApplyPen();
    if (!FBrushApplied)
        ApplyBrush();
}

void TQtCanvas::ApplyPen()
{
    // A one-pixel outline makes a width-1 element a one-pixel line.
    QPen pen(ToQColor(FPen.Color));
    if (FScale == 1) {
        pen.setWidth(std::max(1, FPen.Width));
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(FPen.Width * FScale);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::SquareCap);
    }
    FPainter.setPen(pen);
    FPenApplied = true;
}

void TQtCanvas::ApplyBrush()
{
    if (FBrush.Style == TBrushStyle::bsClear)
        FPainter.setBrush(Qt::NoBrush);
    else
        FPainter.setBrush(ToQColor(FBrush.Color));
    FBrushApplied = true;
}

// Upright rectangles are filled directly: the pixels they cover are known,
// and this is much faster than rasterising a polygon.
bool TQtCanvas::FillAxisAligned(const TQuad& p)
{
    const bool vertical = p[0].X == p[1].X && p[2].X == p[3].X && p[0].Y == p[3].Y && p[1].Y == p[2].Y;
    const bool horizontal = p[0].Y == p[1].Y && p[2].Y == p[3].Y && p[0].X == p[3].X && p[1].X == p[2].X;
    if (!vertical && !horizontal)
        return false;
    if (FPen.Width != 1 || FBrush.Style == TBrushStyle::bsClear || FBrush.Color != FPen.Color)
        return false;
    const std::int64_t x0 = std::min({p[0].X, p[1].X, p[2].X, p[3].X});
    const std::int64_t x1 = std::max({p[0].X, p[1].X, p[2].X, p[3].X});
    const std::int64_t y0 = std::min({p[0].Y, p[1].Y, p[2].Y, p[3].Y});
    const std::int64_t y1 = std::max({p[0].Y, p[1].Y, p[2].Y, p[3].Y});
    const std::int64_t s = FScale;
    // Clip to what a device can hold so the rectangle arithmetic stays in int.
    const auto clip = [](std::int64_t v) { return std::clamp<std::int64_t>(v, -DeviceLimit, DeviceLimit); };
    const QRect r(QPoint(int(clip(x0 * s)), int(clip(y0 * s))),
                  QPoint(int(clip((x1 + 1) * s - 1)), int(clip((y1 + 1) * s - 1))));
    if (!FillImage(r, FPen.Color))
        FPainter.fillRect(r, ToQColor(FPen.Color));
    return true;
}

// Nothing between the painter and the image's pixels would change them: no
// transform, no clip, plain opaque drawing. Asking costs more than filling a
// bar, so it is asked when the canvas is made and whenever the font is read,
// which PaintTo does before it draws.
void TQtCanvas::CheckDirectTarget() const
{
    // A shared image would detach on writing, away from the painter's copy.
    FTarget = {};
    if (!FImage || !FImage->isDetached() || FPainter.hasClipping() || FPainter.opacity() != 1.0 ||
        FPainter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        FPainter.deviceTransform().type() != QTransform::TxNone)
        return;
    FTarget = {FImage->bits(), FImage->bytesPerLine(), FImage->width(), FImage->height()};
}

// Writes the rectangle into the image's scanlines: the same pixels as
// QPainter::fillRect, much sooner.
bool TQtCanvas::FillImage(const QRect& r, TColor colour)
{
    if (!FTarget.Bits)
        return false;
    const int left = std::max(r.left(), 0);
    const int right = std::min(r.right(), FTarget.Width - 1);
    const int top = std::max(r.top(), 0);
    const int bottom = std::min(r.bottom(), FTarget.Height - 1);
    if (left > right || top > bottom)
        return true;
    // TColor is 0x00BBGGRR; the image holds opaque 0xAARRGGBB.
    const quint32 pixel = 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
    uchar* const first = FTarget.Bits + top * FTarget.Stride + left * qsizetype(sizeof(quint32));
    FillRows(first, FTarget.Stride, bottom - top + 1, right - left + 1, pixel);
    return true;
}

void TQtCanvas::Polygon(const TQuad& points)
{
    if (FDirectFill && FillAxisAligned(points))
        return;
    ApplyState();
    QPolygon poly;
    for (const TPoint& pt : points)
        poly << QPoint(pt.X, pt.Y);
    if (FScale == 1) {
        FPainter.drawPolygon(poly);
        return;
    }
    // Scaled: the outline is a pen one canvas pixel wide, shifted by half a
    // pixel so that it covers the same canvas pixels as at scale 1.
    FPainter.save();
    FPainter.scale(FScale, FScale);
    FPainter.translate(0.5, 0.5);
    QPen pen = FPainter.pen();
    pen.setWidthF(FPen.Width);
    FPainter.setPen(pen);
    FPainter.drawPolygon(poly);
    FPainter.restore();
}

void TQtCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text)
{
    // A cell that starts beyond what any device holds shows nothing; leaving
    // it out keeps the cell's arithmetic within int.
    const std::int64_t left = std::int64_t(x) * FScale;
    const std::int64_t top = std::int64_t(y) * FScale;
    if (std::max(std::abs(left), std::abs(top)) > DeviceLimit)
        return;
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QFont font = FPainter.font();
    if (FScale > 1 && font.pointSize() > 0)
        font.setPointSizeF(font.pointSizeF() * FScale);
    const QFontMetrics fm(font, FPainter.device());
    const QPoint topLeft{static_cast<int>(left), static_cast<int>(top)};
    const QRect cell(topLeft, QSize(fm.horizontalAdvance(s), fm.height()));
    ApplyState();
    FPainter.save();
    FPainter.setFont(font);
    if (FBrush.Style != TBrushStyle::bsClear)
        FPainter.fillRect(cell, ToQColor(FBrush.Color));
    FPainter.setPen(ToQColor(FFontColor));
    FPainter.drawText(topLeft + QPoint(0, fm.ascent()), s);
    FPainter.restore();
}

}  // namespace qelvo
