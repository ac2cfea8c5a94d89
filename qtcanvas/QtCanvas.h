// The engine's canvas on a QPainter.
#pragma once

#include <QColor>
#include <QPainter>

#include "Canvas.h"
#include "Export.h"

namespace qelvo {

QELVO_API QColor ToQColor(TColor c);
QELVO_API TColor FromQColor(const QColor& c);

// The canvas keeps its own pen, brush and font and hands them to the
// painter when it draws through it. Upright elements on a 32-bit QImage are
// written straight into its scanlines. A band of stripes of one height is
// written into its first row and copied down at once. Single polygons side
// by side join a run that is written the same way, its other rows copied
// when the canvas next draws anything else, reads or sets its font, or goes
// away; PaintTo ends by setting the font back, so its symbol is whole when
// it returns.
class QELVO_API TQtCanvas final : public TCanvas {
public:
    // `scale` device pixels per canvas pixel, a whole number so that every
    // element stays a whole number of device pixels wide.
    explicit TQtCanvas(QPainter& painter, int scale = 1);
    ~TQtCanvas() override;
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
    // Upright elements are filled directly unless this is off (for tests
    // that compare both paths).
    void SetDirectFill(bool on)
    {
        FDirectFill = on;
        FScanlineTarget = on && FTarget.Bits && FScale == 1;
    }

private:
    QPainter& FPainter;
    int FScale;
    QImage* FImage = nullptr;  // the device, when it is a 32-bit image
    // The image's pixels while they may be written directly, else null.
    struct TTarget {
        uchar* Bits = nullptr;
        qsizetype Stride = 0;
        int Width = 0, Height = 0;
    };
    mutable TTarget FTarget;
    // Bars written straight into the image share their rows' first row
    // until the run is complete; empty while Top > Bottom.
    struct TRun {
        int Top = 0, Bottom = -1, Left = 0, Right = -1;
    };
    mutable TRun FRun;
    TPen FPen;
    TBrush FBrush;
    TColor FFontColor = clBlack;
    // The painter's font as TFont, read once and kept until it changes.
    mutable TFont FFont;
    mutable bool FFontKnown = false;
    bool FPenApplied = false;
    bool FBrushApplied = false;
    bool FDirectFill = true;
    // Upright elements go straight into FTarget's pixels at scale 1.
    mutable bool FScanlineTarget = false;

    void ApplyPen();
    void ApplyBrush();
    void ApplyState();

    bool FillScanlines(const TQuad& points);
    void WriteStripes(const TStripes& stripes);
    void DrawPolygon(const TQuad& points);
    bool FillAxisAligned(const TQuad& points);
    void CheckDirectTarget() const;
    void CompleteRun() const;
    // Inclusive device pixel bounds.
    bool FillImage(int left, int top, int right, int bottom, quint32 pixel);
};

}  // namespace qelvo
