// SPDX-License-Identifier: MIT
#include "Symbol.h"

#include <charconv>
#include <optional>

#include "DataCheck.h"
#include "Guarded.h"
#include "Pictures.h"
#include "PdfWriter.h"
#include "PngFile.h"
#ifndef QELVO_STATIC_CLI
#include "ScanVerdict.h"
#include "ZbarReader.h"
#endif
#include "Utf8.h"

namespace qelvo::cli {

namespace {

std::string FormatReal(double x)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

TBarcode MakeBarcode(const TOptions& options, std::string text)
{
    TBarcode barcode;
    barcode.Typ = options.Typ;
    barcode.Checksum = options.Checksum;
    barcode.CheckSumMethod = options.CheckSumMethod;
    barcode.Angle = options.Angle;
    barcode.SetModul(options.Modul);
    barcode.Ratio = options.Ratio;
    barcode.Height = options.Height;
    barcode.ShowText = options.ShowText;
    barcode.Color = options.Background;
    barcode.ColorBar = options.Foreground;
    barcode.Text = std::move(text);
    return barcode;
}

std::string LinesRecord(TBarcode& barcode)
{
    std::string out = barcode.EncodeLines();
    out += '\n';
    return out;
}

std::string InfoRecord(TBarcode& barcode)
{
    const std::string lines = barcode.EncodeLines();
    const std::int32_t width = barcode.Width();
    const std::string& caption = barcode.CaptionText();
    std::string out = "{\"type\":\"";
    out += JsonString(barcode.TypeCaption());
    out += "\",\"lines\":\"" + JsonString(lines);
    out += "\",\"width\":" + std::to_string(width);
    out += ",\"height\":" + std::to_string(barcode.Height);
    out += ",\"ratio\":" + FormatReal(barcode.Ratio);
    out += ",\"caption\":\"" + JsonString(caption);
    out += "\",\"caption_hex\":\"" + HexBytes(caption);
    out += "\",\"checksum\":";
    out += barcode.Checksum ? "true" : "false";
    out += "}\n";
    return out;
}

bool WantsScanCheck(const TOptions& options) { return options.Verify || options.Strict; }

std::string ScanCheckNotice(const TOptions& options)
{
#ifdef QELVO_STATIC_CLI
    (void)options;
    return {};
#else
    if (!options.Verify || ZbarAvailable())
        return {};
    return "verify: zbar is not installed, so zxing-cpp alone reads the symbols (install libzbar0 for a second reading)";
#endif
}

TExitStatus CheckForScan(const TOptions& options, const TBarcode& barcode, std::string_view typed,
                         const TGrayImage& image, std::string& verdict, std::string& error)
{
    if (!WantsScanCheck(options))
        return esOk;
#ifdef QELVO_STATIC_CLI
    (void)barcode, (void)typed, (void)image, (void)verdict;
    error = "--verify and --strict need the scan check, which this static build of the exporter leaves out";
    return esUsage;
#else
    return Guarded(error, [&] {
        const TScanResult result = CheckScan(barcode, typed, image);
        const std::string judged = ScanVerdict(result, barcode);
        verdict = judged;
        // zbar's reading beside it, for the user to weigh; the verdict is
        // zxing-cpp's, whose rules of what each symbology carries are ours.
        if (options.Verify && result.Outcome != TScanOutcome::NoDecoder)
            if (const std::string second = ZbarVerdict(ReadWithZbar(image)); !second.empty())
                verdict += "; " + second;
        if (options.Strict && result.Outcome != TScanOutcome::ReadsAsTyped)
            throw Exception("--strict: the symbol " + judged + "; nothing written");
    });
#endif
}

TExitStatus SplitAddOn(const TOptions& options, TFormat format, std::string& text, std::string& addOn,
                       std::string& error)
{
    try {
        TakeAddOn(options, text, addOn);
        if (!addOn.empty() && !IsDrawingFormat(format))
            throw EUsageError("an add-on is drawn in SVG, PNG and PDF, not in " + std::string(FormatName(format)));
        return esOk;
    } catch (const EUsageError& e) {
        error = e.what();
        return esUsage;
    }
}

TExitStatus CheckForScan(const TOptions& options, const TBarcode& barcode, std::string_view typed,
                         std::string& verdict, std::string& error, const std::string& addOn)
{
    if (!WantsScanCheck(options))
        return esOk;
    std::optional<TRaster> raster;
    TBarcode placed = barcode;
    if (const TExitStatus status = Guarded(error, [&] {
            placed.Text = std::string(typed);
            raster.emplace(RasterOf(placed, PlaceSymbol(placed, options.Picture, addOn), options.Picture.Scale));
        });
        status != esOk)
        return status;
    return CheckForScan(options, placed, typed, raster->Image(), verdict, error);
}

namespace {

// A picture: drawn once, read by the scan check as drawn, then encoded.
TExitStatus DrawPicture(const TOptions& options, TFormat format, TBarcode& barcode, const std::string& addOn,
                        std::string& out, std::string& error, std::string& verdict)
{
    const std::string typed = barcode.Text;
    if (format == TFormat::Pdf) {
        if (const TExitStatus status = CheckForScan(options, barcode, typed, verdict, error, addOn); status != esOk)
            return status;
        return DrawPdfPage(barcode, options.Picture, addOn, out, error);
    }
    TPlacement placement;
    std::optional<TRaster> raster;
    if (const TExitStatus status = Guarded(error, [&] {
            placement = PlaceSymbol(barcode, options.Picture, addOn);
            if (format == TFormat::Png || WantsScanCheck(options))
                raster.emplace(RasterOf(barcode, placement, options.Picture.Scale));
        });
        status != esOk)
        return status;
    if (raster)
        if (const TExitStatus status = CheckForScan(options, barcode, typed, raster->Image(), verdict, error);
            status != esOk)
            return status;
    return Guarded(error, [&] {
        const TPngColours colours{options.Foreground, options.Background};
        const bool coloured = options.Foreground != clBlack || options.Background != clWhite;
        out = format == TFormat::Png
                  ? EncodePng(*raster, PngPixelsPerMetre(barcode, options.Picture), coloured ? &colours : nullptr)
                  : SvgOf(barcode, placement, options.Picture);
    });
}

}  // namespace

TExitStatus Produce(const TOptions& options, TFormat format, std::string text, std::string& out, std::string& error,
                    std::string& verdict, std::string& notice)
{
    std::string addOn;
    if (const TExitStatus status = SplitAddOn(options, format, text, addOn, error); status != esOk)
        return status;
    TBarcode barcode = MakeBarcode(options, std::move(text));
    if (const TExitStatus status = CheckData(options, barcode, notice, error); status != esOk)
        return status;
    if (IsDrawingFormat(format))
        return DrawPicture(options, format, barcode, addOn, out, error, verdict);
    if (const TExitStatus status = CheckForScan(options, barcode, barcode.Text, verdict, error); status != esOk)
        return status;
    try {
        out = format == TFormat::Info ? InfoRecord(barcode) : LinesRecord(barcode);
        return esOk;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return esWriteFailed;
    } catch (const std::exception& e) {
        // The engine's own refusals and the conversions it passes through.
        error = e.what();
        return esEncodeFailed;
    }
}

std::string JsonString(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = Utf8SequenceLength(bytes, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else {
            out.append(bytes.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string HexBytes(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += Hex[c >> 4];
        out += Hex[c & 15];
    }
    return out;
}

}  // namespace qelvo::cli
