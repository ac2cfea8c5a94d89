#include "QtCanvas.h"

#include <algorithm>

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

TQtCanvas::TQtCanvas(QPainter& painter, int scale) : FPainter(painter), FScale(std::max(1, scale))
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FFontColor = FromQColor(FPainter.pen().color());
    ApplyPen();
    ApplyBrush();
}

void TQtCanvas::SetPen(const TPen& pen)
{
    FPen = pen;
    ApplyPen();
}

void TQtCanvas::SetBrush(const TBrush& brush)
{
    FBrush = brush;
    ApplyBrush();
}

TFont TQtCanvas::Font() const
{
    const QFont f = FPainter.font();
    return {f.family().toStdString(), f.pointSize(), FFontColor};
}

void TQtCanvas::SetFont(const TFont& font)
{
    QFont f = FPainter.font();
    if (!font.Name.empty())
        f.setFamily(QString::fromStdString(font.Name));
    if (font.Size > 0)
        f.setPointSize(font.Size);
    FPainter.setFont(f);
    FFontColor = font.Color;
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
}

void TQtCanvas::ApplyBrush()
{
    if (FBrush.Style == TBrushStyle::bsClear)
        FPainter.setBrush(Qt::NoBrush);
    else
        FPainter.setBrush(ToQColor(FBrush.Color));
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
    static constexpr std::int64_t Limit = 1 << 24;
    const auto clip = [](std::int64_t v) { return std::clamp<std::int64_t>(v, -Limit, Limit); };
    const QRect r(QPoint(int(clip(x0 * s)), int(clip(y0 * s))),
                  QPoint(int(clip((x1 + 1) * s - 1)), int(clip((y1 + 1) * s - 1))));
    FPainter.fillRect(r, ToQColor(FPen.Color));
    return true;
}

void TQtCanvas::Polygon(const TQuad& points)
{
    if (FDirectFill && FillAxisAligned(points))
        return;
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
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QFont font = FPainter.font();
    if (FScale > 1 && font.pointSize() > 0)
        font.setPointSizeF(font.pointSizeF() * FScale);
    const QFontMetrics fm(font, FPainter.device());
    const QPoint topLeft(x * FScale, y * FScale);
    const QRect cell(topLeft, QSize(fm.horizontalAdvance(s), fm.height()));
    FPainter.save();
    FPainter.setFont(font);
    if (FBrush.Style != TBrushStyle::bsClear)
        FPainter.fillRect(cell, ToQColor(FBrush.Color));
    FPainter.setPen(ToQColor(FFontColor));
    FPainter.drawText(topLeft + QPoint(0, fm.ascent()), s);
    FPainter.restore();
}

}  // namespace qelvo
