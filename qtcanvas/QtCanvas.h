// SPDX-License-Identifier: MIT
// The engine's canvas on a QPainter.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPainter>

#include "Canvas.h"
#include "Export.h"
#include "Scene.h"

namespace qelvo {

QELVO_API QColor ToQColor(TColor c);
QELVO_API TColor FromQColor(const QColor& c);

// A scene on a QPainter (Draw), and the engine's canvas for code that
// paints through TCanvas (TBarcode::PaintTo). Every call draws at once,
// under the painter's clip, transform, opacity and composition mode as they
// are at that moment.
//
// A canvas pixel is a pixel of a 96-dpi screen, drawn as `scale` × `scale`
// painter pixels; font sizes are points of that screen, so a caption keeps
// its size beside the bars on any device.
//
// A band of rectangles side by side on the same rows, on a 32-bit QImage
// whose painter would put the fill on the pixels unchanged, is written
// directly: one row, copied down.
//
// Through TCanvas, the canvas keeps its own pen and brush and hands them to
// the painter. An upright polygon filled in its outline's colour covers a
// rectangle of whole pixels and is filled as one.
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

    // The scene's items in order: rectangles filled, polygons with their
    // pens, texts in their fonts (one without a face in the painter's).
    // The canvas's pen, brush and font stay as they were.
    void Draw(const TScene& scene);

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
    QELVO_LOCAL void FillRects(const std::vector<TSceneRect>& rects);
    QELVO_LOCAL void DrawPolygon(const TQuad& points, const TPen& pen, const TBrush& brush);
    QELVO_LOCAL QFont SceneFont(const TSceneText& text) const;
    QELVO_LOCAL void DrawText(QFont font, TPoint cell, std::string_view text, const TBrush& background, TColor colour);
};

}  // namespace qelvo
