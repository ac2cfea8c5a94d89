// SPDX-License-Identifier: MIT
#include "SymbolBitmap.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "QtCanvas.h"
#include "EncodedSymbol.h"
#include "StandardLayout.h"

namespace qelvo {

namespace {

// Larger bitmaps than this are refused rather than risking the memory of a
// run (a 16384 × 16384 bitmap already needs 1 GiB).
constexpr std::int64_t MaxBitmapSide = 16384;
constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 26;

// The pixels of a text cell as an image's painter measures it: in its
// font, with the text's face (the painter's own where it names none) and
// size.
TRect TextCell(const TSceneText& text)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    QFont font = QPainter(&probe).font();
    font.setFamily(text.Font.Name.empty() ? font.family() : QString::fromStdString(text.Font.Name));
    if (text.Font.Size > 0)
        font.setPointSize(text.Font.Size);
    const QString s = QString::fromUtf8(text.Text.data(), static_cast<qsizetype>(text.Text.size()));
    const QFontMetrics metrics(font, &probe);
    const std::int64_t w = metrics.horizontalAdvance(s);
    const std::int64_t h = metrics.height();
    if (w <= 0 || h <= 0)
        return {};
    return {text.Cell.X, text.Cell.Y, text.Cell.X + w, text.Cell.Y + h};
}

TRect Covering(const TQuad& corners)
{
    const auto [left, right] = std::minmax({corners[0].X, corners[1].X, corners[2].X, corners[3].X});
    const auto [top, bottom] = std::minmax({corners[0].Y, corners[1].Y, corners[2].Y, corners[3].Y});
    return TRect::Covering(left, top, right, bottom);
}

TRect Union(const TRect& a, const TRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

}  // namespace

void CheckDrawableLength(const TBarcode& barcode)
{
    const std::int64_t fit = MaxSymbolLength / barcode.Modul();
    if (static_cast<std::int64_t>(barcode.Text.size()) > fit)
        throw Exception("The text is too long to draw: it has " + std::to_string(barcode.Text.size()) +
                        " characters, and at most " + std::to_string(fit) + " fit the longest symbol, of " +
                        std::to_string(MaxSymbolLength) + " pixels");
}

TRect SceneExtent(const TScene& scene)
{
    TRect extent;
    for (const TSceneItem& item : scene.Items) {
        if (const auto* r = std::get_if<TSceneRect>(&item))
            extent = Union(extent, r->Area);
        else if (const auto* polygon = std::get_if<TScenePolygon>(&item))
            extent = Union(extent, Covering(polygon->Corners));
        else if (const auto* text = std::get_if<TSceneText>(&item))
            extent = Union(extent, TextCell(*text));
    }
    return extent;
}

TEncodedSymbol DrawableSymbol(TBarcode& barcode)
{
    CheckDrawableLength(barcode);
    return barcode.EncodeSymbol();
}

TRect SymbolExtent(TBarcode& barcode) { return SceneExtent(ClassicScene(DrawableSymbol(barcode))); }

TScene MovedScene(const TEncodedSymbol& symbol, const TShift& shift)
{
    TBarcodeSettings moved = symbol.Settings();
    // The extent lies within 32-bit coordinates, so the moved origin does.
    moved.Left = static_cast<std::int32_t>(moved.Left + shift.X);
    moved.Top = static_cast<std::int32_t>(moved.Top + shift.Y);
    return ClassicScene(symbol.WithLook(moved));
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
    const TEncodedSymbol symbol = DrawableSymbol(barcode);
    const TRect extent = SceneExtent(ClassicScene(symbol));
    if (extent.Empty())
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

    QPainter painter(&bitmap);
    TQtCanvas canvas(painter);
    canvas.Draw(MovedScene(symbol, {margin - extent.X0, margin - extent.Y0}));
    return bitmap;
}

TShift ShiftIntoPage(const TRect& extent, std::int64_t margin)
{
    if (extent.Empty())
        return {};
    const auto along = [margin](std::int64_t first) { return first < 0 ? margin - first : std::int64_t{0}; };
    return {along(extent.X0), along(extent.Y0)};
}

int PrintScale(int dpi)
{
    return std::max(1, (dpi + 48) / 96);
}

}  // namespace qelvo
