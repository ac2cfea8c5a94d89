// SPDX-License-Identifier: MIT
// A mistake on the command line, reported with exit status 2.
#pragma once

#include <stdexcept>

namespace qelvo::cli {

class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qelvo::cli
