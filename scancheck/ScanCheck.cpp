// SPDX-License-Identifier: MIT
#define ZX_USE_UTF8 1
#include "ScanCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include <ZXing/ReadBarcode.h>

#include "ScanRules.h"

namespace qelvo {

namespace {

using scanrules::TReadOptions;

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

ZXing::DecodeHints HintsFor(const TReadOptions& options, bool thorough)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormatsFromString(std::string(options.Format)));
    hints.setTryHarder(thorough);
    hints.setTryRotate(thorough);
    hints.setTryDownscale(thorough);
    hints.setTryCode39ExtendedMode(options.Code39Extended);
    hints.setValidateCode39CheckSum(options.Code39CheckSum);
    hints.setReturnCodabarStartEnd(options.CodabarStartEnd);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore);
    return hints;
}

ZXing::Result Read(const TGrayImage& gray, const TReadOptions& options, bool thorough)
{
    const ZXing::ImageView view(gray.Pixels, gray.Width, gray.Height, ZXing::ImageFormat::Lum, gray.Stride);
    return ZXing::ReadBarcode(view, HintsFor(options, thorough));
}

TScanResult Judge(const TBarcode& encoded, std::string_view typed, const ZXing::Result& read,
                  const TReadOptions& options)
{
    TScanResult result;
    result.Expected = scanrules::ExpectedReading(encoded, typed);
    if (!read.isValid()) {
        result.Outcome = TScanOutcome::DoesNotRead;
        return result;
    }
    result.Read = scanrules::DataOf(encoded, typed, read.text());
    result.Format = ZXing::ToString(read.format());
    result.SymbologyId = read.symbologyIdentifier();
    const bool rightKind = options.SymbologyId.empty() || result.SymbologyId == options.SymbologyId;
    result.Outcome = rightKind && result.Read == result.Expected ? TScanOutcome::ReadsAsTyped
                                                                 : TScanOutcome::ReadsAsOther;
    return result;
}

TScanResult NoDecoderResult(const TBarcode& encoded, std::string_view typed)
{
    TScanResult result;
    result.Outcome = TScanOutcome::NoDecoder;
    result.Expected = scanrules::ExpectedReading(encoded, typed);
    return result;
}

}  // namespace

bool HasDecoder(TBarcodeType typ) { return scanrules::HasDecoder(typ); }

TScanResult CheckSymbolAlone(const TBarcode& settings, std::string_view typed)
{
    TBarcode barcode = ForScan(settings, typed);
    const TReadOptions options = scanrules::ReadOptionsFor(barcode);
    if (options.Format.empty()) {
        barcode.EncodeLines();
        return NoDecoderResult(barcode, typed);
    }
    // Drawn upright and clean: what one quick pass cannot read, a scanner
    // cannot either.
    int width = 0, height = 0;
    const std::vector<std::uint8_t> pixels = Draw(barcode, width, height);
    return Judge(barcode, typed, Read({pixels.data(), width, height, width}, options, false), options);
}

TScanResult CheckScan(const TBarcode& settings, std::string_view typed, const TGrayImage& image)
{
    TBarcode barcode = settings;
    barcode.Text = std::string(typed);
    barcode.EncodeLines();
    const TReadOptions options = scanrules::ReadOptionsFor(barcode);
    if (options.Format.empty())
        return NoDecoderResult(barcode, typed);
    if (!image.Pixels || image.Width <= 0 || image.Height <= 0 || image.Stride < image.Width)
        return Judge(barcode, typed, ZXing::Result(), options);
    const ZXing::ImageView view(image.Pixels, image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride);
    std::optional<TScanResult> typedReading;
    // Judges one reading: the first that carries other data decides.
    const auto weigh = [&](const ZXing::Result& read) {
        if (!read.isValid())
            return false;
        TScanResult result = Judge(barcode, typed, read, options);
        if (result.Outcome == TScanOutcome::ReadsAsOther) {
            typedReading = std::move(result);
            return true;
        }
        if (!typedReading)
            typedReading = std::move(result);
        return false;
    };
    // The whole picture, turned and looked at hard: what a scanner finds.
    if (weigh(ZXing::ReadBarcode(view, HintsFor(options, true))))
        return *typedReading;
    // Then line by line, across and down: a caption over part of the bars
    // can make some scan lines read other data, and one such line is enough
    // to mislead. A line like the one before reads the same and is skipped.
    // (zxing-cpp 1.4's own search for several symbols aborts on some
    // pictures, so it is not asked for.)
    ZXing::DecodeHints line = HintsFor(options, true);
    line.setTryRotate(false);
    line.setTryDownscale(false);
    line.setMinLineCount(1);
    const auto pixel = [&](int x, int y) { return image.Pixels[std::size_t(y) * std::size_t(image.Stride) + std::size_t(x)]; };
    const auto sameRow = [&](int a, int b) {
        return std::memcmp(image.Pixels + std::size_t(a) * std::size_t(image.Stride),
                           image.Pixels + std::size_t(b) * std::size_t(image.Stride), std::size_t(image.Width)) == 0;
    };
    const auto sameColumn = [&](int a, int b) {
        for (int y = 0; y < image.Height; ++y)
            if (pixel(a, y) != pixel(b, y))
                return false;
        return true;
    };
    // Very large pictures are sampled: a scanner's line is never a pixel wide.
    constexpr int MaxLines = 512;
    for (int y = 0, last = -1; y < image.Height; y += std::max(1, image.Height / MaxLines)) {
        if (last >= 0 && sameRow(y, last))
            continue;
        last = y;
        if (weigh(ZXing::ReadBarcode(view.cropped(0, y, image.Width, 1), line)))
            return *typedReading;
    }
    for (int x = 0, last = -1; x < image.Width; x += std::max(1, image.Width / MaxLines)) {
        if (last >= 0 && sameColumn(x, last))
            continue;
        last = x;
        if (weigh(ZXing::ReadBarcode(view.cropped(x, 0, 1, image.Height).rotated(90), line)))
            return *typedReading;
    }
    return typedReading ? *typedReading : Judge(barcode, typed, ZXing::Result(), options);
}

std::string_view OutcomeName(TScanOutcome outcome)
{
    switch (outcome) {
    case TScanOutcome::ReadsAsTyped: return "reads as typed";
    case TScanOutcome::ReadsAsOther: return "reads as other data";
    case TScanOutcome::DoesNotRead: return "does not read";
    case TScanOutcome::NoDecoder: return "no decoder";
    }
    return "no decoder";
}

std::string Printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace qelvo
