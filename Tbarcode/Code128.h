// SPDX-License-Identifier: MIT
// The Code 128 lookups that do not depend on the settings, with the width
// conversion that builds its symbols.
#pragma once

#include <string_view>

#include "WidthCodes.h"

namespace qelvo {

// The value of a subset C digit pair, or -1.
int FindCode128Pair(std::string_view pair);

}  // namespace qelvo
