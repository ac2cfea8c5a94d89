// SPDX-License-Identifier: MIT
#include "SvgText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Utf8.h"

namespace qelvo::cli {

void AppendNumber(std::string& out, double v)
{
    char buf[32];
    // Thousandths as one integer: a double's to_chars with a precision costs
    // several times as much, and a caption's outline is thousands of numbers.
    // Ties go to even (the default rounding mode), as to_chars rounds them.
    if (std::abs(v) < 1e12) {
        long long milli = std::llrint(v * 1000);
        if (milli < 0) {
            out += '-';
            milli = -milli;
        }
        out.append(buf, std::to_chars(buf, buf + sizeof buf, milli / 1000).ptr);
        if (const int frac = int(milli % 1000); frac != 0) {
            const char decimals[3] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
            out += '.';
            out.append(decimals, frac % 10 != 0 ? 3 : frac % 100 != 0 ? 2 : 1);
        }
        return;
    }
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    if (ec != std::errc())
        return;
    std::string_view digits(buf, std::size_t(end - buf));
    if (digits.find('.') != std::string_view::npos) {
        while (digits.back() == '0')
            digits.remove_suffix(1);
        if (digits.back() == '.')
            digits.remove_suffix(1);
    }
    out += digits;
}

void AppendShortest(std::string& out, double v)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec == std::errc())
        out.append(buf, end);
}

void TFillPath::AddRect(TColor colour, double x, double y, double width, double height)
{
    if (colour != FColour)
        Flush();
    FColour = colour;
    FPath += 'M';
    AppendNumber(FPath, x);
    FPath += ',';
    AppendNumber(FPath, y);
    FPath += 'h';
    AppendNumber(FPath, width);
    FPath += 'v';
    AppendNumber(FPath, height);
    FPath += 'h';
    AppendNumber(FPath, -width);
    FPath += 'z';
}

void TFillPath::Flush()
{
    if (FPath.empty())
        return;
    FOut += "<path fill=\"";
    AppendColour(FOut, FColour);
    FOut += "\" d=\"";
    FOut += FPath;
    FOut += "\"/>\n";
    FPath.clear();
}

void AppendColour(std::string& out, std::uint32_t colour)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '#';
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned byte = (colour >> shift) & 0xFF;
        out += Hex[byte >> 4];
        out += Hex[byte & 15];
    }
}

std::string XmlText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    AppendXmlText(out, utf8);
    return out;
}

void AppendXmlText(std::string& out, std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8SequenceLength(utf8, i);
        const char32_t c = n == 0 ? U'\uFFFD' : Utf8CodePoint(utf8, i, n);
        const bool allowed = c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0xD800) ||
                             (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (n == 0 || !allowed)
                out += "\xEF\xBF\xBD";
            else
                out.append(utf8.substr(i, n));
        }
        i += n == 0 ? 1 : n;
    }
}

std::string SvgHeader(int width, int height, double widthMm, double heightMm, std::string_view title)
{
    std::string b =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"";
    AppendNumber(b, widthMm);
    b += "mm\" height=\"";
    AppendNumber(b, heightMm);
    b += "mm\" viewBox=\"0 0 " + std::to_string(width) + ' ' + std::to_string(height) +
         "\" shape-rendering=\"crispEdges\">\n<title>" + XmlText(title) + "</title>\n";
    return b;
}

}  // namespace qelvo::cli
