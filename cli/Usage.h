// SPDX-License-Identifier: MIT
// What the program says of itself: --help, --version, and its one-line
// messages on standard error.
#pragma once

#include <string>

namespace qelvo::cli {

inline constexpr const char* Program = "qelvo-barcode-cli";

std::string UsageText();
std::string VersionText();

// One line on standard error, after the program's name.
void PrintError(const std::string& message);

}  // namespace qelvo::cli
