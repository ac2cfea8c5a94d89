// SPDX-License-Identifier: MIT
// The engine's canvas on a QPainter.
#pragma once

#include <cstdint>
#include <optional>

#include <QColor>
#include <QPainter>

#include "Canvas.h"
#include "Export.h"

namespace qelvo {

QELVO_API QColor ToQColor(TColor c);
QELVO_API TColor FromQColor(const QColor& c);

// The canvas keeps its own pen and brush and hands them to the painter when
// it draws through it. Every call draws at once, under the painter's clip,
// transform, opacity and composition mode as they are at that moment.
//
// A canvas pixel is a pixel of a 96-dpi screen, drawn as `scale` × `scale`
// painter pixels; font sizes are points of that screen, so a caption keeps
// its size beside the bars on any device.
//
// Elements filled in their outline's colour that stand upright cover a
// rectangle of whole pixels and are filled as one. A band of such stripes
// of one height, on a 32-bit QImage whose painter would put the fill on the
// pixels unchanged, is written directly: one row, copied down.
class QELVO_API TQtCanvas final : public TCanvas {
public:
    // `scale` is a whole number so that every element stays a whole number
    // of painter pixels wide.
    explicit TQtCanvas(QPainter& painter, int scale = 1);
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;

    TPen Pen() const override { return FPen; }
    void SetPen(const TPen& pen) override;
    TBrush Brush() const override { return FBrush; }
    void SetBrush(const TBrush& brush) override;
    TFont Font() const override;
    void SetFont(const TFont& font) override;

    void Polygon(const TQuad& points) override;
    void FillStripes(const TStripes& stripes) override;
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;

    int Scale() const { return FScale; }
    // Off, bands too go through the painter (for tests and benchmarks that
    // compare both ways).
    void SetDirectFill(bool on) { FDirectFill = on; }

private:
    // Inclusive bounds in painter pixels.
    struct TBox {
        std::int64_t Left, Top, Right, Bottom;
    };
    // An image's pixels, and where the painter's origin lies on them.
    struct TTarget {
        uchar* Bits;
        qsizetype Stride;
        int Width, Height;
        std::int64_t Dx, Dy;
    };

    QPainter& FPainter;
    int FScale;
    TPen FPen;
    TBrush FBrush;
    TColor FFontColor = clBlack;
    bool FDirectFill = true;

    QELVO_LOCAL bool FillsOwnOutline() const;
    QELVO_LOCAL std::optional<TTarget> DirectTarget() const;
    QELVO_LOCAL TBox DeviceBox(const TQuad& points) const;
    QELVO_LOCAL void FillBox(const TBox& box, TColor color);
    QELVO_LOCAL void DrawPolygon(const TQuad& points);
};

}  // namespace qelvo
