// SPDX-License-Identifier: MIT
#include "SymbolBitmap.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "QtCanvas.h"
#include "StandardLayout.h"

namespace qelvo {

namespace {

// Larger bitmaps than this are refused rather than risking the memory of a
// run (a 16384 × 16384 bitmap already needs 1 GiB).
constexpr std::int64_t MaxBitmapSide = 16384;
constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 26;

// Paints nothing; records the pixels an image canvas would cover. Pen, brush
// and font behave exactly as on an image, since text cells depend on them.
class TExtentCanvas final : public TCanvas {
public:
    TExtentCanvas() : FProbe(1, 1, QImage::Format_RGB32), FPainter(&FProbe), FCanvas(FPainter) {}

    TPen Pen() const override { return FCanvas.Pen(); }
    void SetPen(const TPen& pen) override { FCanvas.SetPen(pen); }
    TBrush Brush() const override { return FCanvas.Brush(); }
    void SetBrush(const TBrush& brush) override { FCanvas.SetBrush(brush); }
    TFont Font() const override { return FCanvas.Font(); }
    void SetFont(const TFont& font) override { FCanvas.SetFont(font); }

    // Filled and outlined with a one-pixel pen, a quadrilateral covers its
    // corners' bounding box.
    void Polygon(const TQuad& points) override
    {
        for (const TPoint& p : points)
            Add(p.X, p.Y, p.X, p.Y);
    }

    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override
    {
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const QFontMetrics metrics(FPainter.font(), &FProbe);
        const std::int64_t w = metrics.horizontalAdvance(s);
        const std::int64_t h = metrics.height();
        if (w > 0 && h > 0)
            Add(x, y, x + w - 1, y + h - 1);
    }

    const TExtent& Extent() const { return FExtent; }

private:
    QImage FProbe;
    QPainter FPainter;
    TQtCanvas FCanvas;
    TExtent FExtent;

    void Add(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
    {
        if (FExtent.IsEmpty()) {
            FExtent = {left, top, right, bottom};
            return;
        }
        FExtent.Left = std::min(FExtent.Left, left);
        FExtent.Top = std::min(FExtent.Top, top);
        FExtent.Right = std::max(FExtent.Right, right);
        FExtent.Bottom = std::max(FExtent.Bottom, bottom);
    }
};

}  // namespace

void CheckDrawableLength(const TBarcode& barcode)
{
    const std::int64_t fit = MaxSymbolLength / barcode.Modul();
    if (static_cast<std::int64_t>(barcode.Text.size()) > fit)
        throw Exception("The text is too long to draw: it has " + std::to_string(barcode.Text.size()) +
                        " characters, and at most " + std::to_string(fit) + " fit the longest symbol, of " +
                        std::to_string(MaxSymbolLength) + " pixels");
}

TExtent SymbolExtent(TBarcode& barcode)
{
    CheckDrawableLength(barcode);
    TExtentCanvas canvas;
    barcode.PaintTo(canvas);
    return canvas.Extent();
}

int QuietMarginPixels(const TBarcode& barcode)
{
    if (!IsValidBarcodeType(barcode.Typ))
        return 0;
    const TQuietZones quiet = StandardQuietZones(barcode.Typ);
    return std::max(quiet.Left, quiet.Right) * barcode.Modul();
}

QImage PaintSymbolBitmap(TBarcode& barcode)
{
    const TExtent extent = SymbolExtent(barcode);
    if (extent.IsEmpty())
        throw Exception("The symbol is empty: there is nothing to copy");
    const std::int64_t margin = QuietMarginPixels(barcode);
    const std::int64_t w = extent.Width() + 2 * margin;
    const std::int64_t h = extent.Height() + 2 * margin;
    if (w > MaxBitmapSide || h > MaxBitmapSide || w * h > MaxBitmapPixels)
        throw Exception("The symbol is too large to copy (" + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels)");

    QImage bitmap(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    if (bitmap.isNull())
        throw Exception("Not enough memory for a bitmap of the symbol");
    bitmap.fill(Qt::white);

    // Moving the origin by whole pixels moves every element by exactly as
    // much, so the bitmap holds the same pixels as any canvas shows.
    TBarcode shifted = barcode;
    shifted.Left = static_cast<std::int32_t>(barcode.Left - extent.Left + margin);
    shifted.Top = static_cast<std::int32_t>(barcode.Top - extent.Top + margin);
    QPainter painter(&bitmap);
    TQtCanvas canvas(painter);
    shifted.PaintTo(canvas);
    return bitmap;
}

TShift ShiftIntoPage(const TExtent& extent, std::int64_t margin)
{
    if (extent.IsEmpty())
        return {};
    const auto along = [margin](std::int64_t first) { return first < 0 ? margin - first : std::int64_t{0}; };
    return {along(extent.Left), along(extent.Top)};
}

int PrintScale(int dpi)
{
    return std::max(1, (dpi + 48) / 96);
}

}  // namespace qelvo
