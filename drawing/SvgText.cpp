// SPDX-License-Identifier: MIT
#include "SvgText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Utf8.h"

namespace qelvo::drawing {

char* WriteNumber(char* at, double v)
{
    // Thousandths as one integer: a double's to_chars with a precision costs
    // several times as much, and a caption's outline is thousands of numbers.
    // Ties go to even (the default rounding mode), as to_chars rounds them.
    if (std::abs(v) < 1e12) {
        // Most coordinates are whole.
        if (const auto whole = static_cast<long long>(v); double(whole) == v)
            return std::to_chars(at, at + NumberChars, whole).ptr;
        long long milli = std::llrint(v * 1000);
        if (milli < 0) {
            *at++ = '-';
            milli = -milli;
        }
        at = std::to_chars(at, at + NumberChars, milli / 1000).ptr;
        if (const int frac = int(milli % 1000); frac != 0) {
            *at++ = '.';
            *at++ = char('0' + frac / 100);
            if (frac % 100 != 0)
                *at++ = char('0' + frac / 10 % 10);
            if (frac % 10 != 0)
                *at++ = char('0' + frac % 10);
        }
        return at;
    }
    const auto [end, ec] = std::to_chars(at, at + NumberChars, v, std::chars_format::fixed, 3);
    if (ec != std::errc())
        return at;
    // Trailing zeros of the decimals, then a bare point, go.
    char* last = end;
    while (last[-1] == '0')
        --last;
    return last[-1] == '.' ? last - 1 : last;
}

void AppendNumber(std::string& out, double v)
{
    char buf[NumberChars];
    out.append(buf, std::size_t(WriteNumber(buf, v) - buf));
}

void AppendShortest(std::string& out, double v)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec == std::errc())
        out.append(buf, std::size_t(end - buf));
}

namespace {

// A letter and a whole number: room for the letter and any 64-bit value.
constexpr std::size_t CommandRoom = 1 + 20;

// Inline: five a rectangle, hundreds a symbol.
inline char* PutCommand(char* at, char command, std::int64_t v)
{
    *at = command;
    return std::to_chars(at + 1, at + CommandRoom, v).ptr;
}

}  // namespace

void TFillPath::AddRect(TColor colour, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    if (colour != FColour)
        Flush();
    FColour = colour;
    // Formatted in place and appended once: a symbol is many rectangles.
    // Each after the first moves from the one before, where its 'z' left
    // the pen: the smaller numbers.
    char buf[5 * CommandRoom + 1];
    char* at = buf;
    at = PutCommand(at, FPath.empty() ? 'M' : 'm', FPath.empty() ? x : x - FX);
    at = PutCommand(at, ',', FPath.empty() ? y : y - FY);
    FX = x;
    FY = y;
    at = PutCommand(at, 'h', width);
    at = PutCommand(at, 'v', height);
    at = PutCommand(at, 'h', -width);
    *at++ = 'z';
    FPath.append(buf, std::size_t(at - buf));
}

void TFillPath::Flush()
{
    if (FPath.empty())
        return;
    FOut += "<path";
    AppendFill(FOut, FColour);
    FOut += " d=\"";
    FOut += FPath;
    FOut += "\"/>\n";
    FPath.clear();
}

void AppendFill(std::string& out, TColor colour)
{
    // Black is SVG's initial fill.
    if (colour == clBlack)
        return;
    out += " fill=\"";
    AppendColour(out, colour);
    out += '"';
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
        // Printable ASCII but the specials goes as it is, a run at a time.
        std::size_t plain = i;
        while (plain < utf8.size() && utf8[plain] >= 0x20 && utf8[plain] < 0x7F && utf8[plain] != '&' &&
               utf8[plain] != '<' && utf8[plain] != '>' && utf8[plain] != '"' && utf8[plain] != '\'')
            ++plain;
        if (plain > i) {
            out.append(utf8.substr(i, plain - i));
            i = plain;
            continue;
        }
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
        // A reader would take a bare one for a line end.
        case '\r': out += "&#13;"; break;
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
    b += "mm\" viewBox=\"0 0 ";
    AppendNumber(b, width);
    b += ' ';
    AppendNumber(b, height);
    b += "\" shape-rendering=\"crispEdges\">\n<title>";
    AppendXmlText(b, title);
    b += "</title>\n";
    return b;
}

}  // namespace qelvo::drawing
