#define ZX_USE_UTF8 1
#include "ScanCheck.h"

#include <algorithm>
#include <cstdio>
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
    // Every reading a scanner might take, row by row and turned: a caption
    // over part of the bars can make some rows read other data, and one
    // such reading is enough to mislead.
    ZXing::DecodeHints hints = HintsFor(options, true);
    hints.setMaxNumberOfSymbols(0xFF);
    const ZXing::ImageView view(image.Pixels, image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride);
    std::optional<TScanResult> typedReading;
    for (const ZXing::Result& read : ZXing::ReadBarcodes(view, hints)) {
        TScanResult result = Judge(barcode, typed, read, options);
        if (result.Outcome == TScanOutcome::ReadsAsOther)
            return result;
        if (result.Outcome == TScanOutcome::ReadsAsTyped && !typedReading)
            typedReading = std::move(result);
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
