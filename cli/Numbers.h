// SPDX-License-Identifier: MIT
// Numbers as messages write them.
#pragma once

#include <string>

namespace qelvo::cli {

// The shortest form that reads back the same at six digits (printf's %g).
std::string FormatRatio(double ratio);

// The shortest form that reads back exactly, as the records' JSON numbers.
std::string FormatReal(double x);

}  // namespace qelvo::cli
