// SPDX-License-Identifier: MIT
#include "Frame.h"

#include <algorithm>
#include <limits>
#include <string>

#include "BarcodeErrors.h"

namespace qelvo::drawing {

namespace {

[[noreturn]] void ThrowTooLarge(std::int64_t w, std::int64_t h)
{
    throw EPictureTooLarge("the picture would be " + std::to_string(w) + " x " + std::to_string(h) +
                           " pixels, more than this program draws");
}

}  // namespace

void TakeIn(TRect& box, std::int64_t x, std::int64_t y)
{
    if (box.Empty()) {
        box = {x, y, x + 1, y + 1};
        return;
    }
    box = {std::min(box.X0, x), std::min(box.Y0, y), std::max(box.X1, x + 1), std::max(box.Y1, y + 1)};
}

TRect SymbolBox(const TEncodedSymbol& symbol)
{
    const std::int64_t width = symbol.Width();
    if (width > std::numeric_limits<std::int32_t>::max())
        throw Exception("TBarcode: the symbol is too wide to draw (" + std::to_string(width) + " pixels)");
    const TBarcodeSettings& barcode = symbol.Settings();
    const double theta = AngleToRadians(barcode.Angle);
    TRect box;
    for (const std::int32_t x : {std::int32_t(0), std::int32_t(std::max<std::int64_t>(width - 1, 0))})
        for (const std::int32_t y : {std::int32_t(0), barcode.Height}) {
            const TPoint p = RotatePoint({x, y}, theta);
            TakeIn(box, p.X, p.Y);
        }
    return box;
}

TFrame FrameAround(TEncodedSymbol& symbol, const TRect& box, const TPictureSettings& settings)
{
    TBarcodeSettings barcode = symbol.Settings();
    const std::int64_t margin = std::int64_t(settings.QuietZone) * barcode.Modul();
    const std::int64_t w = box.Width() + 2 * margin;
    const std::int64_t h = box.Height() + 2 * margin;
    if (w > MaxCanvasSide || h > MaxCanvasSide)
        ThrowTooLarge(w, h);
    barcode.Left = static_cast<std::int32_t>(margin - box.X0);
    barcode.Top = static_cast<std::int32_t>(margin - box.Y0);
    symbol = symbol.WithLook(barcode);
    return {int(w), int(h)};
}

TPixels PngPixels(const TFrame& frame, int scale)
{
    const std::int64_t w = std::int64_t(frame.Width) * scale;
    const std::int64_t h = std::int64_t(frame.Height) * scale;
    if (w * h > MaxPngPixels || w > MaxCanvasSide || h > MaxCanvasSide)
        ThrowTooLarge(w, h);
    return {w, h};
}

bool QuarterTurn(double angle) { return QuarterTurns(angle) >= 0; }

}  // namespace qelvo::drawing
