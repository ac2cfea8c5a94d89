// SPDX-License-Identifier: MIT
// Shared by the UPC encoders and the UPC add-ons.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qelvo {

// The parity of each UPC-E character, by the check digit ('E' even, 'o' odd)
// for number system 0; number system 1 reads every letter the other way.
// The 5-digit add-on reads its parities from the last five letters.
inline constexpr std::array<std::string_view, 10> UPCEParityTable{
    "EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo",
    "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};

// The digits of s without its last character (a placeholder), followed by
// the add-on check value: weights 3 and 9 alternating from the right, the
// sum's remainder modulo 10. A non-digit raises EConvertError.
std::string SupplementCheckDigit(std::string_view s);

}  // namespace qelvo
