#include "bcchksum.h"

#include "BarcodeErrors.h"

namespace qelvo {

int Modulo10Digit(std::string_view digits)
{
    int sum = 0;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            throw EConvertError::NotAnInteger(std::string(1, c));
        const bool oddFromRight = (n - i) % 2 == 1;
        sum += (c - '0') * (oddFromRight ? 3 : 1);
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
