// SPDX-License-Identifier: MIT
#include "Escapes.h"

namespace qelvo::cli {

namespace {

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Unescape(std::string_view text)
{
    std::string out;
    // No escape is longer when decoded, so this capacity is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size())
            throw EEscapeError("a lone backslash ends the text (write \\\\ for one)");
        const char e = text[++i];
        switch (e) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        // Takes just the one digit: \012 is a zero byte followed by "12". The result may hold zero
        // bytes, so its end must come from size().
        case '0': out += '\0'; break;
        case 'x': {
            // A digit past the end counts as -1, so a cut-off \x4 fails like a wrong digit.
            const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                throw EEscapeError("\\x needs two hexadecimal digits");
            // \x4A gives 4 * 16 + 10 = 74, the letter J.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            throw EEscapeError(std::string("unknown escape '\\") + e + "'");
        }
    }
    return out;
}

}  // namespace qelvo::cli
