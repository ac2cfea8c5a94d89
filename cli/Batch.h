// SPDX-License-Identifier: MIT
// Many texts, one per line, read, drawn and written a chunk at a time on
// all cores.
#pragma once

#include <cstddef>

#include "ExitStatus.h"
#include "Options.h"

namespace qelvo::cli {

// A batch line longer than this is an error of its own.
inline constexpr std::size_t MaxBatchLineBytes = 64 * 1024;

// Output names that repeat within this many lines are refused; the
// structure that checks them does not grow with the batch.
inline constexpr long long NameWindowLines = 10000;

// Runs the batch the options describe; prints every failure with its line
// number on standard error, in line order, and returns the exit status.
TExitStatus RunBatch(const TOptions& options);

}  // namespace qelvo::cli
