/*
 * Turns QPainter calls into SVG text that grows in one string, the engine's Body. The device puts
 * the header there when it is built, the engine appends an element for each polygon or text, and
 * Document() adds the footer to a copy. Filled rectangles without outline or transform wait in a
 * TFillPath that writes into the same string; polygons and texts flush it first, which keeps the
 * elements in painting order. Ending the painter flushes what still waits.
 */
#include "SvgDevice.h"

#include <cmath>

#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextItem>

#include "QtCanvas.h"
#include "SvgText.h"

namespace qelvo::cli {

namespace {

std::string Colour(const QColor& c)
{
    std::string out;
    AppendColour(out, FromQColor(c));
    return out;
}

// The canvas adapter makes its strings from UTF-8, so they hold no lone
// surrogates and the round trip is exact.
std::string XmlText(const QString& text) { return cli::XmlText(text.toStdString()); }

}  // namespace

// No element carries a transform: points are mapped before they are written, and text sizes and
// non-cosmetic pen widths are multiplied by the square root of the determinant, 2 for a uniform
// doubling.
class TSvgEngine final : public QPaintEngine {
public:
    TSvgEngine() : QPaintEngine(AllFeatures) {}

    std::string Body;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override
    {
        FFill.Flush();
        return true;
    }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only what changed is marked; the rest keeps its earlier value. Waiting rectangles need
        // no flush here, as AddRect takes the colour with each one and flushes when it changes.
        const auto flags = state.state();
        if (flags & DirtyPen)
            FPen = state.pen();
        if (flags & DirtyBrush)
            FBrush = state.brush();
        if (flags & DirtyTransform)
            FTransform = state.transform();
    }

    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            if (FTransform.isIdentity() && !Stroked() && Filled()) {
                // The common case: a bar, merged with its neighbours.
                FFill.AddRect(FromQColor(FBrush.color()), r.x(), r.y(), r.width(), r.height());
                continue;
            }
            const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
            drawPolygon(corners, 4, OddEvenMode);
        }
    }

    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPointF(points[i]);
        drawPolygon(polygon.constData(), count, mode);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count < 2)
            return;
        // A polyline is open: it gets no fill and no closing 'z'. Without a pen either, nothing is
        // written and the waiting rectangles stay one path.
        const bool filled = Filled() && mode != PolylineMode;
        if (!filled && !Stroked())
            return;
        FFill.Flush();
        Body += "<path d=\"";
        for (int i = 0; i < count; ++i) {
            const QPointF p = FTransform.map(points[i]);
            Body += i == 0 ? 'M' : 'L';
            AppendNumber(Body, p.x());
            Body += ',';
            AppendNumber(Body, p.y());
        }
        if (mode != PolylineMode)
            Body += 'z';
        Body += "\" fill=\"" + (filled ? Colour(FBrush.color()) : std::string("none")) + '"';
        if (mode == WindingMode)
            Body += " fill-rule=\"nonzero\"";
        // A pen of 3 under a doubling is written as 6. The floor of 0.001 is the smallest step
        // AppendNumber writes: a width of 0.0004 would come out as 0 and the line would vanish.
        if (Stroked()) {
            // Cosmetic pens are device pixels wide, as on the raster canvas.
            const double width = FPen.isCosmetic() ? std::max(1.0, FPen.widthF())
                                                    : std::max(1e-3, FPen.widthF() * std::sqrt(std::abs(FTransform.determinant())));
            Body += " stroke=\"" + Colour(FPen.color()) + "\" stroke-width=\"";
            AppendNumber(Body, width);
            Body += FPen.joinStyle() == Qt::MiterJoin ? "\" stroke-linejoin=\"miter\"" : "\" stroke-linejoin=\"bevel\"";
        }
        Body += "/>\n";
    }

    void drawPath(const QPainterPath& path) override
    {
        // Taken untransformed, since drawPolygon maps the points; mapping here too would apply the
        // transform twice.
        for (const QPolygonF& polygon : path.toFillPolygons())
            drawPolygon(polygon.constData(), int(polygon.size()), OddEvenMode);
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        FFill.Flush();
        const QPointF p = FTransform.map(at);
        const QFont font = item.font();
        // pixelSize() is -1 for a font sized in points: 12 points at 96 dpi then give 16.
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * FDpi / 72.0;
        Body += "<text x=\"";
        AppendNumber(Body, p.x());
        Body += "\" y=\"";
        AppendNumber(Body, p.y());
        Body += "\" font-family=\"" + XmlText(font.family()) + ", sans-serif\" font-size=\"";
        AppendNumber(Body, size * std::sqrt(std::abs(FTransform.determinant())));
        Body += "\" fill=\"" + Colour(FPen.color()) + "\" xml:space=\"preserve\">" + XmlText(item.text()) +
                "</text>\n";
    }

    // Pure virtual in QPaintEngine, so it needs a body; a pixmap leaves nothing in the document.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    void SetDpi(int dpi) { FDpi = dpi; }

private:
    QPen FPen;
    QBrush FBrush;
    QTransform FTransform;
    int FDpi = 96;
    TFillPath FFill{Body};

    bool Filled() const { return FBrush.style() != Qt::NoBrush; }
    bool Stroked() const { return FPen.style() != Qt::NoPen; }
};

TSvgDevice::TSvgDevice(int width, int height, double widthMm, double heightMm, int dpi, std::string title)
    : FWidth(width), FHeight(height), FDpi(dpi), FEngine(std::make_unique<TSvgEngine>())
{
    FEngine->SetDpi(dpi);
    // Replaces the string's contents, so it must come before any painting; FFill's reference to
    // the string stays valid.
    FEngine->Body = SvgHeader(width, height, widthMm, heightMm, title);
}

// Defined here because the unique_ptr needs the complete TSvgEngine to delete it.
TSvgDevice::~TSvgDevice() = default;

QPaintEngine* TSvgDevice::paintEngine() const { return FEngine.get(); }

std::string TSvgDevice::Document() const { return FEngine->Body + std::string(SvgFooter); }

int TSvgDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return FWidth;
    case PdmHeight: return FHeight;
    // Whole millimetres worked out from the dpi, not the sizes the header states: 100 pixels at 96
    // dpi are 26.46 and give 26.
    case PdmWidthMM: return qRound(FWidth * 25.4 / FDpi);
    case PdmHeightMM: return qRound(FHeight * 25.4 / FDpi);
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return FDpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace qelvo::cli
