// SPDX-License-Identifier: MIT
#include "bcchksum.h"

#include "BarcodeErrors.h"

namespace qelvo {

int Modulo10Digit(std::string_view digits)
{
    // Weights 3, 1, 3, ... counted from the rightmost digit.
    int weight = digits.size() % 2 == 1 ? 3 : 1;
    int sum = 0;
    for (const char c : digits) {
        const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
        if (digit > 9)
            throw EConvertError::NotAnInteger(std::string(1, c));
        sum += static_cast<int>(digit) * weight;
        weight = 4 - weight;
    }
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

std::string Modulo10CheckDigit(std::string_view digits)
{
    std::string result(digits);
    result += static_cast<char>('0' + Modulo10Digit(digits));
    return result;
}

}  // namespace qelvo
