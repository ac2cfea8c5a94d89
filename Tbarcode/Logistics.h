// SPDX-License-Identifier: MIT
// The logistics keys as their symbols carry them: a GTIN-14 (ITF-14, EAN-14)
// and an SSCC, their check digits computed when left off and verified when
// given.
#pragma once

#include <string>
#include <string_view>

#include "Export.h"

namespace qelvo {

// 13 digits get their check digit, 14 have theirs verified; anything else
// is refused with a qelvo::Exception naming the key ("GTIN-14: ...").
QELVO_API std::string GTIN14Digits(std::string_view text);

// The same for an SSCC: 17 or 18 digits.
QELVO_API std::string SSCC18Digits(std::string_view text);

// The bracketed element strings of the two presets: "(01)…", "(00)…".
QELVO_API std::string EAN14ElementString(std::string_view text);
QELVO_API std::string SSCC18ElementString(std::string_view text);

}  // namespace qelvo
