#include "Symbol.h"

#include <charconv>


namespace qelvo::cli {

namespace {

// The length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned min = 0;
    if (b >= 0xC2 && b <= 0xDF) { n = 2; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; min = 0x10000; }
    else return 0;
    if (i + n > s.size())
        return 0;
    unsigned cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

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
    if (const TExitStatus status = CheckForScan(options, writers, barcode, verdict, error); status != esOk)
        return status;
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
