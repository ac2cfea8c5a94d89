// SPDX-License-Identifier: MIT
// Reading UTF-8 as captions are drawn and records escaped: a byte that starts no valid
// sequence stands for itself and is shown as U+FFFD.
#pragma once

#include <cstddef>
#include <string_view>

namespace qelvo {

// The length of the valid UTF-8 sequence at s[i], or 0.
inline std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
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

// The code point of the valid sequence of `n` bytes at s[i].
inline char32_t Utf8CodePoint(std::string_view s, std::size_t i, std::size_t n)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (n == 1)
        return b;
    char32_t cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

}  // namespace qelvo
