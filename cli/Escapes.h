// SPDX-License-Identifier: MIT
// Backslash escapes, so that control characters and any byte can be typed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qelvo::cli {

class EEscapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// \\ \t \n \r \0 and \xNN (two hexadecimal digits); anything else after a
// backslash throws EEscapeError.
std::string Unescape(std::string_view text);

}  // namespace qelvo::cli
