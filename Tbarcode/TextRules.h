// SPDX-License-Identifier: MIT
// How the engine reads a text: the blanks a numeric-only symbology trims,
// digits, and how a text is quoted in a message. Shared by the engine, its scan
// rules and the exporter so that all three trim and quote alike.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qelvo {

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The characters between quotes, with every byte a terminal might mangle
// written as \xNN.
inline std::string Quoted(std::string_view chars)
{
    std::string out = "'";
    for (const char ch : chars) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "'";
}

}  // namespace qelvo
