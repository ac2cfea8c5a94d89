// Element widths into line codes (shared with Code 93) and the Code 128
// lookups that do not depend on the settings.
#pragma once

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

// The value of a subset C digit pair, or -1.
int FindCode128Pair(std::string_view pair);

}  // namespace qelvo
