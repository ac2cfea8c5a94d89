// SPDX-License-Identifier: MIT
// Element widths into line codes, and the six-element characters that Code
// 128 and Code 93 build their symbols from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qelvo {

// An element `width` modules wide ("1".."4"): a bar becomes "5".."8", a
// space "0".."3".
constexpr char WidthToLineCode(char width, bool bar)
{
    return static_cast<char>(bar ? width + 4 : width - 1);
}

// Element widths beginning with a bar, written as line codes to `out`
// (room for widths.size() characters). constexpr so that the symbol tables
// are converted once, at compile time.
constexpr void WidthsToLineCodes(std::string_view widths, char* out)
{
    for (std::size_t i = 0; i < widths.size(); ++i)
        out[i] = WidthToLineCode(widths[i], i % 2 == 0);
}

inline std::string WidthsToLineCodes(std::string_view widths)
{
    std::string lines(widths.size(), '\0');
    WidthsToLineCodes(widths, lines.data());
    return lines;
}

// Bar, space, bar, space, bar, space.
inline constexpr std::size_t CharacterElements = 6;

// The line codes of a pattern of N elements; only a pattern of exactly N
// widths compiles in a constant expression.
template <std::size_t N>
constexpr std::array<char, N> LineCodesOf(std::string_view widths)
{
    if (widths.size() != N)
        throw "a pattern of the wrong number of elements";
    std::array<char, N> codes{};
    WidthsToLineCodes(widths, codes.data());
    return codes;
}

using TCharacterCodes = std::array<char, CharacterElements>;

constexpr int ModuleCount(std::string_view widths)
{
    int modules = 0;
    for (const char w : widths)
        modules += w - '0';
    return modules;
}

// True when every row's `widths` (a string_view or a TShortText) is one
// character of `modules` modules.
template <class Row, std::size_t N, class Text>
constexpr bool EveryRowIsACharacter(const std::array<Row, N>& table, Text Row::*widths, int modules)
{
    for (const Row& row : table)
        if (std::string_view(row.*widths).size() != CharacterElements || ModuleCount(row.*widths) != modules)
            return false;
    return true;
}

// Every row's `widths` as line codes, by row.
template <class Row, std::size_t N, class Text>
constexpr std::array<TCharacterCodes, N> CharacterCodesOf(const std::array<Row, N>& table, Text Row::*widths)
{
    std::array<TCharacterCodes, N> codes{};
    for (std::size_t i = 0; i < N; ++i)
        codes[i] = LineCodesOf<CharacterElements>(table[i].*widths);
    return codes;
}

}  // namespace qelvo
