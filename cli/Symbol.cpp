#include "Symbol.h"

#include <charconv>

#include "DataCheck.h"
#include "PlainWriters.h"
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

bool NeedsWriters(const TOptions& options, TFormat format)
{
    return (IsDrawingFormat(format) && !DrawsWithoutQt(options, format)) || WantsScanCheck(options);
}

TExitStatus CheckForScan(const TOptions& options, const TWriterApi* writers, const TBarcode& barcode,
                         std::string& verdict, std::string& error)
{
    if (!WantsScanCheck(options))
        return esOk;
    if (!writers) {
        error = "internal error: a scan check without the drawing module";
        return esWriteFailed;
    }
    bool asTyped = false;
    if (const TExitStatus status = writers->Verify(barcode, asTyped, verdict, error); status != esOk)
        return status;
    if (options.Strict && !asTyped) {
        error = "--strict: the symbol " + verdict + "; nothing written";
        return esEncodeFailed;
    }
    return esOk;
}

TExitStatus Produce(const TOptions& options, TFormat format, const TWriterApi* writers, std::string text,
                    std::string& out, std::string& error, std::string& verdict)
{
    TBarcode barcode = MakeBarcode(options, std::move(text));
    std::string notice;
    if (const TExitStatus status = CheckData(options, barcode, notice, error); status != esOk)
        return status;
    if (!notice.empty())
        PrintError(notice);
    if (const TExitStatus status = CheckForScan(options, writers, barcode, verdict, error); status != esOk)
        return status;
    if (IsDrawingFormat(format) && DrawsWithoutQt(options, format))
        return DrawPlain(barcode, format, options.Picture, out, error);
    if (IsDrawingFormat(format)) {
        if (!writers) {
            error = "internal error: drawing without the drawing module";
            return esWriteFailed;
        }
        return writers->Draw(barcode, format, options.Picture, out, error);
    }
    try {
        out = format == TFormat::Info ? InfoRecord(barcode) : LinesRecord(barcode);
        return esOk;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return esWriteFailed;
    } catch (const std::exception& e) {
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
