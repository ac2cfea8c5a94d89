#define ZX_USE_UTF8 1
#include "ScanCheck.h"

#include <cstdio>

#include <QPainter>
#include <ZXing/ReadBarcode.h>

#include "QtCanvas.h"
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

// Draws `barcode` (prepared by ForScan) and leaves it encoded.
QImage Draw(TBarcode& barcode)
{
    const int margin = QuietModules * barcode.Modul();
    const std::int64_t width = barcode.Width();
    if (width + 2 * margin > MaxScanWidth)
        throw Exception("TBarcode: the symbol is too wide to check (" + std::to_string(width) + " pixels)");
    barcode.Left = margin;
    barcode.Top = ScanMarginRows;
    QImage image(static_cast<int>(width) + 2 * margin, ScanBarHeight + 1 + 2 * ScanMarginRows,
                 QImage::Format_Grayscale8);
    if (image.isNull())
        throw Exception("TBarcode: no memory for an image of the symbol to check");
    image.fill(0xFF);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    barcode.PaintTo(canvas);
    return image;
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

ZXing::Result Read(const QImage& gray, const TReadOptions& options, bool thorough)
{
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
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

TScanResult CheckScan(const TBarcode& settings, std::string_view typed)
{
    TBarcode barcode = ForScan(settings, typed);
    const TReadOptions options = scanrules::ReadOptionsFor(barcode);
    if (options.Format.empty()) {
        barcode.EncodeLines();
        return NoDecoderResult(barcode, typed);
    }
    // Drawn upright and clean: what one quick pass cannot read, a scanner
    // cannot either.
    const QImage image = Draw(barcode);
    return Judge(barcode, typed, Read(image, options, false), options);
}

TScanResult CheckScan(const TBarcode& settings, std::string_view typed, const QImage& image)
{
    TBarcode barcode = settings;
    barcode.Text = std::string(typed);
    barcode.EncodeLines();
    const TReadOptions options = scanrules::ReadOptionsFor(barcode);
    if (options.Format.empty())
        return NoDecoderResult(barcode, typed);
    const QImage gray = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::Result read = Read(gray, options, false);
    if (!read.isValid())  // turned, large or scaled: look harder
        read = Read(gray, options, true);
    return Judge(barcode, typed, read, options);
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
