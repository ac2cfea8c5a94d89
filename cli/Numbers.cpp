// SPDX-License-Identifier: MIT
#include "Numbers.h"

#include <cstdio>

namespace qelvo::cli {

std::string FormatRatio(double ratio)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", ratio);
    return buf;
}

}  // namespace qelvo::cli
