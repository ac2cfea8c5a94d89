// SPDX-License-Identifier: MIT
// Digit helpers of the EAN family: the EAN, UPC and add-on encoders.
#pragma once

#include <cstddef>

#include "Encoding.h"

namespace qelvo {

constexpr int DigitValue(char c) { return c - '0'; }

constexpr char DigitChar(int value) { return static_cast<char>('0' + value); }

// Pads Text with zeros in front up to n digits and never shortens it.
inline void PadText(TEncoding& b, std::size_t n)
{
    if (b.Text.size() < n)
        b.Text = b.FitDigits(n);
}

}  // namespace qelvo
