// SPDX-License-Identifier: MIT
#include "QtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QFontMetrics>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QPolygonF>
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

constexpr double ScreenDpi = 96;

// Beyond any device's pixels, far inside int.
constexpr std::int64_t DeviceLimit = 1 << 24;

int Clamped(std::int64_t v) { return int(std::clamp(v, -DeviceLimit, DeviceLimit)); }

// TColor is 0x00BBGGRR; the image holds opaque 0xAARRGGBB.
quint32 ToPixel(TColor c)
{
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

// A 32-bit image whose pixels hold 0xAARRGGBB, in which an opaque colour
// is the same value in every one of these formats.
QImage* WritableImage(QPaintDevice* device)
{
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

quint32* Row(uchar* bits, qsizetype stride, int y)
{
    return reinterpret_cast<quint32*>(bits + y * stride);
}

// Rows top + 1 to bottom become copies of row top, columns left to right.
void CopyDown(uchar* bits, qsizetype stride, int left, int right, int top, int bottom)
{
    const quint32* first = Row(bits, stride, top) + left;
    const std::size_t bytes = std::size_t(right - left + 1) * sizeof(quint32);
    for (int y = top + 1; y <= bottom; ++y)
        std::memcpy(Row(bits, stride, y) + left, first, bytes);
}

// Antialiasing off while it lives, as the caller had it afterwards: the
// elements' edges are whole pixels.
class TAliased {
public:
    explicit TAliased(QPainter& painter)
        : FPainter(painter), FWasSmooth(painter.testRenderHint(QPainter::Antialiasing))
    {
        if (FWasSmooth)
            FPainter.setRenderHint(QPainter::Antialiasing, false);
    }
    ~TAliased()
    {
        if (FWasSmooth)
            FPainter.setRenderHint(QPainter::Antialiasing, true);
    }
    TAliased(const TAliased&) = delete;
    TAliased& operator=(const TAliased&) = delete;

private:
    QPainter& FPainter;
    bool FWasSmooth;
};

// `base` in the face and size of `font`, where it names them.
QFont WithFont(QFont base, const TFont& font)
{
    if (!font.Name.empty())
        base.setFamily(QString::fromStdString(font.Name));
    if (font.Size > 0)
        base.setPointSize(font.Size);
    return base;
}

}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter, int scale)
    : FPainter(painter), FScale(std::max(1, scale)), FFontColor(FromQColor(painter.pen().color()))
{
}

void TQtCanvas::SetPen(const TPen& pen) { FPen = pen; }

void TQtCanvas::SetBrush(const TBrush& brush) { FBrush = brush; }

TFont TQtCanvas::Font() const
{
    const QFont f = FPainter.font();
    return {f.family().toStdString(), f.pointSize(), FFontColor};
}

void TQtCanvas::SetFont(const TFont& font)
{
    FPainter.setFont(WithFont(FPainter.font(), font));
    FFontColor = font.Color;
}

// What the engine draws: a one-pixel outline around a fill of its colour,
// which for an upright element covers exactly its corners' bounding box.
bool TQtCanvas::FillsOwnOutline() const
{
    return FPen.Width == 1 && FBrush.Style == TBrushStyle::bsSolid && FBrush.Color == FPen.Color;
}

// The image's pixels while the painter would put an opaque fill on them
// unchanged: no clip, opacity 1, plain drawing, no transform but a move by
// whole pixels. Asked at every band, since the caller may change any of it.
std::optional<TQtCanvas::TTarget> TQtCanvas::DirectTarget() const
{
    if (!FDirectFill || !FPainter.isActive())
        return std::nullopt;
    QImage* image = WritableImage(FPainter.device());
    // A shared image would detach on writing, away from the painter's copy.
    if (!image || !image->isDetached())
        return std::nullopt;
    const QPainter::CompositionMode mode = FPainter.compositionMode();
    if (FPainter.hasClipping() || FPainter.opacity() != 1.0 ||
        (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source))
        return std::nullopt;
    const QTransform t = FPainter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy()) ||
        std::abs(t.dx()) > DeviceLimit || std::abs(t.dy()) > DeviceLimit)
        return std::nullopt;
    return TTarget{image->bits(), image->bytesPerLine(), image->width(), image->height(), std::int64_t(t.dx()),
                   std::int64_t(t.dy())};
}

// The painter pixels of the canvas pixels an upright element covers.
TQtCanvas::TBox TQtCanvas::DeviceBox(const TQuad& p) const
{
    const auto [left, right] = std::minmax({p[0].X, p[1].X, p[2].X, p[3].X});
    const auto [top, bottom] = std::minmax({p[0].Y, p[1].Y, p[2].Y, p[3].Y});
    const std::int64_t s = FScale;
    return {left * s, top * s, (right + std::int64_t(1)) * s - 1, (bottom + std::int64_t(1)) * s - 1};
}

void TQtCanvas::FillBox(const TBox& box, TColor color)
{
    const QRect rect(QPoint(Clamped(box.Left), Clamped(box.Top)), QPoint(Clamped(box.Right), Clamped(box.Bottom)));
    FPainter.fillRect(rect, ToQColor(color));
}

void TQtCanvas::Polygon(const TQuad& points)
{
    if (IsUpright(points) && FillsOwnOutline())
        FillBox(DeviceBox(points), FPen.Color);
    else
        DrawPolygon(points, FPen, FBrush);
}

namespace {

// Spans side by side on the canvas rows [top, bottom), each put(x0, x1,
// colour) covering its columns [x0, x1), straight into the image: their
// first row written, then copied down.
template <class Target, class ForEachSpan>
void WriteBand(const Target& target, std::int64_t scale, std::int64_t top, std::int64_t bottom,
               const ForEachSpan& forEachSpan)
{
    const std::int64_t first = std::max<std::int64_t>(top * scale + target.Dy, 0);
    const std::int64_t last = std::min<std::int64_t>(bottom * scale - 1 + target.Dy, target.Height - 1);
    if (first > last)
        return;
    quint32* const row = Row(target.Bits, target.Stride, int(first));
    std::int64_t from = target.Width, to = -1;
    forEachSpan([&](std::int64_t x0, std::int64_t x1, TColor colour) {
        const std::int64_t left = std::max<std::int64_t>(x0 * scale + target.Dx, 0);
        const std::int64_t right = std::min<std::int64_t>(x1 * scale - 1 + target.Dx, target.Width - 1);
        if (left <= right) {
            std::fill(row + left, row + right + 1, ToPixel(colour));
            from = std::min(from, left);
            to = std::max(to, right);
        }
    });
    if (from <= to)
        CopyDown(target.Bits, target.Stride, int(from), int(to), int(first), int(last));
}

// The canvas pixels of the stripe whose left column is x.
TRect StripeArea(const TStripes& stripes, std::int64_t x, const TStripe& stripe)
{
    const TQuad q = stripes.Corners(x, stripe);
    const auto [left, right] = std::minmax({q[0].X, q[2].X});
    const auto [top, bottom] = std::minmax({q[0].Y, q[2].Y});
    return TRect::Covering(left, top, right, bottom);
}

}  // namespace

// Upright stripes of one height all cover the same rows: straight into the
// image, as one band. Anything else goes as the stripes' rectangles, each
// its columns from its Top to the frame's Bottom wherever the turn puts it.
void TQtCanvas::FillStripes(const TStripes& stripes)
{
    const auto& items = stripes.Items;
    if (items.empty())
        return;
    const std::optional<TTarget> target = DirectTarget();
    if (target && stripes.QuarterTurns % 2 == 0 &&
        std::all_of(items.begin(), items.end(), [&](const TStripe& s) { return s.Top == items[0].Top; })) {
        const TRect rows = StripeArea(stripes, stripes.Left, items[0]);
        // At 0° the frame's columns run rightwards from the origin, at 180°
        // leftwards.
        const bool forwards = stripes.QuarterTurns == 0;
        WriteBand(*target, FScale, rows.Y0, rows.Y1, [&](const auto& put) {
            std::int64_t x = stripes.Left;
            for (const TStripe& stripe : items) {
                const std::int64_t first = forwards ? stripes.Origin.X + x : stripes.Origin.X - x - stripe.Width + 1;
                put(first, first + stripe.Width, stripe.Color);
                x += stripe.Width;
            }
        });
    } else {
        std::vector<TSceneRect> rects;
        rects.reserve(items.size());
        std::int64_t x = stripes.Left;
        for (const TStripe& stripe : items) {
            rects.push_back({StripeArea(stripes, x, stripe), stripe.Color});
            x += stripe.Width;
        }
        FillRects(rects);
    }
    // As the stripe-by-stripe default leaves them.
    SetPen({1, items.back().Color});
    SetBrushColor(items.back().Color);
}

// Rectangles in painting order. Straight into the image, each run of them
// on the same rows is one band; anything else goes through the painter, one
// rectangle at a time.
void TQtCanvas::FillRects(const std::vector<TSceneRect>& rects)
{
    const std::optional<TTarget> target = DirectTarget();
    const std::int64_t s = FScale;
    if (!target) {
        for (const TSceneRect& r : rects)
            if (!r.Area.Empty())
                FillBox({r.Area.X0 * s, r.Area.Y0 * s, r.Area.X1 * s - 1, r.Area.Y1 * s - 1}, r.Color);
        return;
    }
    for (std::size_t first = 0, end = 0; first < rects.size(); first = end) {
        const TRect& rows = rects[first].Area;
        for (end = first + 1; end < rects.size(); ++end)
            if (rects[end].Area.Y0 != rows.Y0 || rects[end].Area.Y1 != rows.Y1)
                break;
        WriteBand(*target, s, rows.Y0, rows.Y1, [&](const auto& put) {
            for (std::size_t i = first; i < end; ++i)
                put(rects[i].Area.X0, rects[i].Area.X1, rects[i].Color);
        });
    }
}

// A text without a face is in the painter's, as the engine's captions are
// on the canvas that paints them.
QFont TQtCanvas::SceneFont(const TSceneText& text) const
{
    const QFont painter = FPainter.font();
    TFont font = text.Font;
    if (font.Name.empty())
        font.Name = painter.family().toStdString();
    return WithFont(painter, font);
}

void TQtCanvas::Draw(const TScene& scene)
{
    std::vector<TSceneRect> run;
    const auto flush = [&] {
        FillRects(run);
        run.clear();
    };
    for (const TSceneItem& item : scene.Items) {
        if (const auto* r = std::get_if<TSceneRect>(&item)) {
            run.push_back(*r);
            continue;
        }
        flush();
        if (const auto* polygon = std::get_if<TScenePolygon>(&item))
            DrawPolygon(polygon->Corners, polygon->Pen, TBrush{polygon->Fill, TBrushStyle::bsSolid});
        else if (const auto* text = std::get_if<TSceneText>(&item))
            DrawText(SceneFont(*text), text->Cell, text->Text, text->Background, text->Font.Color);
    }
    flush();
}

void TQtCanvas::DrawPolygon(const TQuad& points, const TPen& pen, const TBrush& brush)
{
    const TAliased aliased(FPainter);
    FPainter.setBrush(brush.Style == TBrushStyle::bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.Color)));
    if (FScale == 1) {
        // A one-pixel outline makes a width-1 element a one-pixel line.
        QPen outline(ToQColor(pen.Color));
        outline.setWidth(std::max(1, pen.Width));
        outline.setCosmetic(true);
        FPainter.setPen(outline);
        QPolygon poly;
        for (const TPoint& pt : points)
            poly << QPoint(pt.X, pt.Y);
        FPainter.drawPolygon(poly);
        return;
    }
    if (pen.Width == 1 && brush.Style == TBrushStyle::bsSolid && brush.Color == pen.Color) {
        // Scaled, what the one-pixel outline adds is every corner's canvas
        // pixel: the element widened by one canvas pixel to the right and
        // downwards, filled without a pen. (A pen a canvas pixel wide would
        // overshoot at the turns of a one-pixel element's outline.)
        QPolygonF hull;
        for (const TPoint& pt : CoveredOutline(points))
            hull << QPointF(double(pt.X) * FScale, double(pt.Y) * FScale);
        FPainter.setPen(Qt::NoPen);
        FPainter.drawPolygon(hull);
        return;
    }
    // Any other pen and brush: the outline a pen of the pen's width in
    // canvas pixels, shifted by half a pixel to cover the same canvas
    // pixels as at scale 1.
    QPen outline(ToQColor(pen.Color));
    outline.setWidthF(std::max(1, pen.Width));
    outline.setJoinStyle(Qt::MiterJoin);
    outline.setCapStyle(Qt::SquareCap);
    FPainter.setPen(outline);
    QPolygon poly;
    for (const TPoint& pt : points)
        poly << QPoint(pt.X, pt.Y);
    FPainter.save();
    FPainter.scale(FScale, FScale);
    FPainter.translate(0.5, 0.5);
    FPainter.drawPolygon(poly);
    FPainter.restore();
}

void TQtCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text)
{
    DrawText(FPainter.font(), {x, y}, text, FBrush, FFontColor);
}

// `font` as a 96-dpi screen's, the painter's put back afterwards.
void TQtCanvas::DrawText(QFont font, TPoint cell, std::string_view text, const TBrush& background, TColor colour)
{
    // A cell that starts beyond what any device holds shows nothing; leaving
    // it out keeps the cell's arithmetic within int.
    const std::int64_t left = std::int64_t(cell.X) * FScale;
    const std::int64_t top = std::int64_t(cell.Y) * FScale;
    QPaintDevice* const device = FPainter.device();
    if (!device || std::max(std::abs(left), std::abs(top)) > DeviceLimit)
        return;
    // The font's points are a 96-dpi screen's; the device's may be finer (a
    // printer's), and each canvas pixel is FScale of its pixels.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * FScale * ScreenDpi / device->logicalDpiY());
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * FScale);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics fm(font, device);
    const QPoint topLeft{static_cast<int>(left), static_cast<int>(top)};
    const QRect box(topLeft, QSize(fm.horizontalAdvance(s), fm.height()));
    FPainter.save();
    FPainter.setFont(font);
    if (background.Style != TBrushStyle::bsClear)
        FPainter.fillRect(box, ToQColor(background.Color));
    FPainter.setPen(ToQColor(colour));
    FPainter.drawText(topLeft + QPoint(0, fm.ascent()), s);
    FPainter.restore();
}

}  // namespace qelvo
