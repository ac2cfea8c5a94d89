// SPDX-License-Identifier: MIT
// A few characters held in place, for the rows of a symbology's table: a
// table of these, unlike one of string_views, holds no pointers, which a
// program linked whole would relocate at every start.
#pragma once

#include <cstddef>
#include <string_view>

namespace qelvo {

template <std::size_t N>
struct TShortText {
    char Chars[N + 1]{};

    template <std::size_t M>
    consteval TShortText(const char (&text)[M])
    {
        static_assert(M - 1 <= N, "the text is longer than the row holds");
        for (std::size_t i = 0; i + 1 < M; ++i)
            Chars[i] = text[i];
    }

    constexpr operator std::string_view() const { return Chars; }
    constexpr std::size_t size() const { return std::string_view(Chars).size(); }
    constexpr const char* begin() const { return Chars; }
    constexpr const char* end() const { return Chars + size(); }
};

}  // namespace qelvo
