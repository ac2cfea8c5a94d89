// SPDX-License-Identifier: MIT
// The modulo-10 check digit of the EAN/UPC family.
#pragma once

#include <string>
#include <string_view>

#include "Export.h"

namespace qelvo {

// The digits with their check digit appended: weights 3 and 1 alternating
// from the rightmost digit. A non-digit raises EConvertError.
QELVO_API std::string Modulo10CheckDigit(std::string_view digits);

// Just the check digit's value, 0..9.
QELVO_API int Modulo10Digit(std::string_view digits);

}  // namespace qelvo
