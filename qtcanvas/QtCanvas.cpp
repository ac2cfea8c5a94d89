#include "QtCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter, int scale)
    : FPainter(painter), FScale(std::max(1, scale)), FImage(WritableImage(painter))
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FFontColor = FromQColor(FPainter.pen().color());
    CheckDirectTarget();
}

TQtCanvas::~TQtCanvas() { CompleteRun(); }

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
    // PaintTo puts the font back when it ends: its bars are all complete.
    CompleteRun();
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
    // A is opposite C in the engine's corner order A, B, C, D.
    const bool vertical = p[0].X == p[1].X && p[2].X == p[3].X && p[0].Y == p[3].Y && p[1].Y == p[2].Y;
    const bool horizontal = p[0].Y == p[1].Y && p[2].Y == p[3].Y && p[0].X == p[3].X && p[1].X == p[2].X;
    if (!vertical && !horizontal)
        return false;
    if (FPen.Width != 1 || FBrush.Style == TBrushStyle::bsClear || FBrush.Color != FPen.Color)
        return false;
    const std::int64_t x0 = std::min(p[0].X, p[2].X), x1 = std::max(p[0].X, p[2].X);
    const std::int64_t y0 = std::min(p[0].Y, p[2].Y), y1 = std::max(p[0].Y, p[2].Y);
    const std::int64_t s = FScale;
    // Clip to what a device can hold so the rectangle arithmetic stays in int.
    const auto clip = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -DeviceLimit, DeviceLimit)); };
    const int left = clip(x0 * s), top = clip(y0 * s);
    const int right = clip((x1 + 1) * s - 1), bottom = clip((y1 + 1) * s - 1);
    if (!FillImage(left, top, right, bottom, FPen.Color)) {
        CompleteRun();
        FPainter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), ToQColor(FPen.Color));
    }
    return true;
}

// Nothing between the painter and the image's pixels would change them: no
// transform, no clip, plain opaque drawing. Asking costs more than filling a
// bar, so it is asked when the canvas is made and whenever the font is read,
// which PaintTo does before it draws.
void TQtCanvas::CheckDirectTarget() const
{
    CompleteRun();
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
bool TQtCanvas::FillImage(int left, int top, int right, int bottom, TColor colour)
{
    if (!FTarget.Bits)
        return false;
    left = std::max(left, 0);
    right = std::min(right, FTarget.Width - 1);
    top = std::max(top, 0);
    bottom = std::min(bottom, FTarget.Height - 1);
    if (left > right || top > bottom)
        return true;
    // A bar beside the last one on the same rows joins its run; anything
    // else completes the run first, so no later fill is copied over.
    TRun& run = FRun;
    const bool joins = run.Top == top && run.Bottom == bottom && (left == run.Right + 1 || right == run.Left - 1);
    if (!joins) {
        CompleteRun();
        run = {top, bottom, left, right};
    } else {
        run.Left = std::min(run.Left, left);
        run.Right = std::max(run.Right, right);
    }
    // TColor is 0x00BBGGRR; the image holds opaque 0xAARRGGBB.
    const quint32 pixel = 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
    std::fill_n(reinterpret_cast<quint32*>(FTarget.Bits + top * FTarget.Stride) + left, right - left + 1, pixel);
    return true;
}

// A run of bars is written into its first row only; its other rows are that
// row's copies, made here at once.
void TQtCanvas::CompleteRun() const
{
    TRun& run = FRun;
    if (run.Top > run.Bottom)
        return;
    const qsizetype offset = run.Left * qsizetype(sizeof(quint32));
    const std::size_t bytes = std::size_t(run.Right - run.Left + 1) * sizeof(quint32);
    const uchar* const first = FTarget.Bits + run.Top * FTarget.Stride + offset;
    for (int y = run.Top + 1; y <= run.Bottom; ++y)
        std::memcpy(FTarget.Bits + y * FTarget.Stride + offset, first, bytes);
    run = {};
}

void TQtCanvas::Polygon(const TQuad& points)
{
    if (FDirectFill && FillAxisAligned(points))
        return;
    CompleteRun();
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
    CompleteRun();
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
