// SPDX-License-Identifier: MIT
// First-match searches over the symbology tables, and the same search done
// for every byte at compile time so encoders look characters up in one step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qelvo {

// The index of the first row whose `column` equals c, or -1.
template <class Row, std::size_t N>
constexpr int FirstMatch(const std::array<Row, N>& table, char Row::*column, char c)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].*column == c)
            return static_cast<int>(i);
    return -1;
}

using TByteIndex = std::array<std::int8_t, 256>;

// FirstMatch for every byte value.
template <class Row, std::size_t N>
constexpr TByteIndex FirstMatchByByte(const std::array<Row, N>& table, char Row::*column)
{
    static_assert(N <= 127, "indices must fit the index's type");
    TByteIndex index{};
    for (int b = 0; b < 256; ++b)
        index[b] = static_cast<std::int8_t>(FirstMatch(table, column, static_cast<char>(b)));
    return index;
}

}  // namespace qelvo
