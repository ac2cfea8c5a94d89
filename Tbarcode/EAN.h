// SPDX-License-Identifier: MIT
// The EAN character sets, shared by the EAN, UPC and UPC supplement encoders.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "Digits.h"

namespace qelvo {

using TEANSet = std::array<std::string_view, 10>;

// Left half, odd parity: space first, bar last.
inline constexpr TEANSet EANSetA{"2605", "1615", "1516", "0805", "0526",
                                 "0625", "0508", "0706", "0607", "2506"};
// Left half, even parity: space first, bar last.
inline constexpr TEANSet EANSetB{"0517", "0616", "1606", "0535", "1705",
                                 "0715", "3505", "1525", "2515", "1507"};
// Right half: bar first, space last.
inline constexpr TEANSet EANSetC{"7150", "6160", "6061", "5350", "5071",
                                 "5170", "5053", "5251", "5152", "7051"};

inline constexpr std::string_view EANGuard = "505";
inline constexpr std::string_view EANCentreGuard = "05050";

// Appends each digit's characters from one set.
inline void AppendEANSet(std::string& lines, const TEANSet& set, std::string_view digits)
{
    for (const char d : digits)
        lines += set[DigitValue(d)];
}

// A symbol whose left half is all set A (EAN-8, UPC-A): the first `half`
// digits on the left, the next `half` on the right.
inline void AppendEANHalves(std::string& lines, std::string_view digits, std::size_t half)
{
    lines += EANGuard;
    AppendEANSet(lines, EANSetA, digits.substr(0, half));
    lines += EANCentreGuard;
    AppendEANSet(lines, EANSetC, digits.substr(half, half));
    lines += EANGuard;
}

}  // namespace qelvo
