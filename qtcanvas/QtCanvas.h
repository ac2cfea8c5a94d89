// The engine's canvas on a QPainter.
#pragma once

#include <QColor>
#include <QPainter>

#include "Canvas.h"

namespace qelvo {

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

class TQtCanvas final : public TCanvas {
public:
    // `scale` device pixels per canvas pixel, a whole number so that every
    // element stays a whole number of device pixels wide.
    explicit TQtCanvas(QPainter& painter, int scale = 1);

    TPen Pen() const override { return FPen; }
    void SetPen(const TPen& pen) override;
    TBrush Brush() const override { return FBrush; }
    void SetBrush(const TBrush& brush) override;
    TFont Font() const override;
    void SetFont(const TFont& font) override;

    void Polygon(const TQuad& points) override;
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;

    int Scale() const { return FScale; }
    // Upright elements are filled directly unless this is off (for tests
    // that compare both paths).
    void SetDirectFill(bool on) { FDirectFill = on; }

private:
    QPainter& FPainter;
    int FScale;
    TPen FPen;
    TBrush FBrush;
    TColor FFontColor = clBlack;

    void ApplyPen();
    void ApplyBrush();
    bool FDirectFill = true;

    bool FillAxisAligned(const TQuad& points);
};

}  // namespace qelvo
