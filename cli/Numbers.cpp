// SPDX-License-Identifier: MIT
#include "Numbers.h"

#include <charconv>
#include <cstdio>

namespace qelvo::cli {

std::string FormatRatio(double ratio)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", ratio);
    return buf;
}

std::string FormatReal(double x)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace qelvo::cli
