// SPDX-License-Identifier: MIT
#include "Logistics.h"

#include <algorithm>

#include "BarcodeErrors.h"
#include "bcchksum.h"

namespace qelvo {

namespace {

// `length` digits with the check digit, from one fewer (computed) or as
// many (verified).
std::string KeyDigits(std::string_view key, std::string_view text, std::size_t length)
{
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw Exception(std::string(key) + " must be numeric");
    if (text.size() == length - 1)
        return Modulo10CheckDigit(text);
    if (text.size() != length)
        throw Exception(std::string(key) + " takes " + std::to_string(length - 1) + " digits or " +
                        std::to_string(length) + " with the check digit, not " + std::to_string(text.size()));
    const char right = static_cast<char>('0' + Modulo10Digit(text.substr(0, length - 1)));
    if (text.back() != right)
        throw Exception(std::string(key) + ": check digit " + text.back() + " is wrong, the right one is " + right);
    return std::string(text);
}

}  // namespace

std::string GTIN14Digits(std::string_view text) { return KeyDigits("GTIN-14", text, 14); }

std::string SSCC18Digits(std::string_view text) { return KeyDigits("SSCC-18", text, 18); }

std::string EAN14ElementString(std::string_view text) { return "(01)" + GTIN14Digits(text); }

std::string SSCC18ElementString(std::string_view text) { return "(00)" + SSCC18Digits(text); }

}  // namespace qelvo
