// SPDX-License-Identifier: MIT
// Code 39 lookups that do not depend on the settings.
#pragma once

namespace qelvo {

// The index of the first Code 39 table record for the byte `c` (case
// matters), or -1.
int FindCode39(char c);

}  // namespace qelvo
