// SPDX-License-Identifier: MIT
// Code 93 lookups that do not depend on the settings.
#pragma once

namespace qelvo {

// The value of the first Code 93 table row for the byte `c` (case matters;
// "[", "]", "{" and "}" stand for the four shift characters), or -1.
int FindCode93Char(char c);

}  // namespace qelvo
