// SPDX-License-Identifier: MIT
#include "BarcodeErrors.h"

namespace qelvo {

// Builds the message texts for failed assertions and failed number conversions, then hands them to
// the base exception to carry.
EAssertionFailed::EAssertionFailed(const std::string& text, const std::string& unit, int line)
    : Exception(text + " (" + unit + ", line " + std::to_string(line) + ")")
{
}

EConvertError EConvertError::NotAnInteger(const std::string& text)
{
    return EConvertError("'" + text + "' is not a valid integer value");
}

}  // namespace qelvo
