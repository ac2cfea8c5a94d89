// SPDX-License-Identifier: MIT
// The Code 128 lookups that do not depend on the settings, with the width
// conversion that builds its symbols.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "WidthCodes.h"

namespace qelvo {

// The value of a subset C digit pair, or -1.
int FindCode128Pair(std::string_view pair);

// Appends a whole symbol: `values` begins with the start value (103, 104 or
// 105) and holds every symbol character up to the check character, which
// is computed, and the stop pattern.
void AppendCode128Symbol(std::string& lines, std::span<const int> values);

}  // namespace qelvo
