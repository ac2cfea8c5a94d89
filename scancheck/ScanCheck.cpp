// SPDX-License-Identifier: MIT
#include "ScanCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ScanRules.h"

namespace qelvo {

namespace {

// Wider than every symbology's minimum quiet zone (EAN's 11 modules).
constexpr int QuietModules = 12;
// Bar height of the image we draw ourselves: every row is the same, the
// decoder needs only a few of them.
constexpr int ScanBarHeight = 12;
constexpr int ScanMarginRows = 2;
// Far beyond any symbol a scanner can take in; keeps the image small.
constexpr std::int64_t MaxScanWidth = 1 << 20;

TBarcode ForScan(const TBarcode& settings, std::string_view typed)
{
    TBarcode barcode = settings;
    barcode.Text = std::string(typed);
    barcode.Angle = 0;
    barcode.ShowText = bcoNone;
    barcode.Height = ScanBarHeight;
    return barcode;
}

// Upright bars into a grey raster: all an upright symbol without captions
// is made of.
class TBarsCanvas final : public TStateCanvas {
public:
    TBarsCanvas(std::vector<std::uint8_t>& pixels, int width, int height)
        : FPixels(pixels), FWidth(width), FHeight(height)
    {
    }

    void Polygon(const TQuad& p) override
    {
        if (!IsUpright(p))
            throw std::logic_error("internal error: a slanted element in the scan check's own drawing");
        // Corners inclusive, as a one-pixel outline covers them.
        const int x0 = std::max(std::min(p[0].X, p[2].X), 0), x1 = std::min(std::max(p[0].X, p[2].X), FWidth - 1);
        const int y0 = std::max(std::min(p[0].Y, p[2].Y), 0), y1 = std::min(std::max(p[0].Y, p[2].Y), FHeight - 1);
        const bool dark = (FPen.Color & 0xFF) + ((FPen.Color >> 8) & 0xFF) + ((FPen.Color >> 16) & 0xFF) < 3 * 128;
        for (int y = y0; y <= y1; ++y)
            std::fill_n(FPixels.begin() + std::ptrdiff_t(y) * FWidth + x0, std::max(x1 - x0 + 1, 0),
                        dark ? 0 : 0xFF);
    }

    void TextOut(std::int32_t, std::int32_t, std::string_view) override {}

private:
    std::vector<std::uint8_t>& FPixels;
    int FWidth, FHeight;
};

// Draws `barcode` (prepared by ForScan) and leaves it encoded.
std::vector<std::uint8_t> Draw(TBarcode& barcode, int& width, int& height)
{
    const int margin = QuietModules * barcode.Modul();
    const std::int64_t symbolWidth = barcode.Width();
    if (symbolWidth + 2 * margin > MaxScanWidth)
        throw Exception("TBarcode: the symbol is too wide to check (" + std::to_string(symbolWidth) + " pixels)");
    barcode.Left = margin;
    barcode.Top = ScanMarginRows;
    width = static_cast<int>(symbolWidth) + 2 * margin;
    height = ScanBarHeight + 1 + 2 * ScanMarginRows;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), 0xFF);
    TBarsCanvas canvas(pixels, width, height);
    barcode.PaintTo(canvas);
    return pixels;
}

}  // namespace

bool HasDecoder(TBarcodeType typ) { return scanrules::HasDecoder(typ); }

TScanResult CheckSymbolAlone(const TBarcode& settings, std::string_view typed)
{
    TBarcode barcode = ForScan(settings, typed);
    const TScanExpectation expected = scanrules::ExpectationOf(barcode, typed);
    if (expected.Format.empty())
        return ReadScanOnce(expected, {});
    // Drawn upright and clean: what one quick pass cannot read, a scanner
    // cannot either.
    int width = 0, height = 0;
    const std::vector<std::uint8_t> pixels = Draw(barcode, width, height);
    return ReadScanOnce(expected, {pixels.data(), width, height, width});
}

TScanResult CheckScan(const TBarcode& settings, std::string_view typed, const TGrayImage& image)
{
    return ReadScan(scanrules::ExpectationOf(settings, typed), image);
}

}  // namespace qelvo
