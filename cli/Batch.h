// Many texts, one per line, on all cores.
#pragma once

#include <string>
#include <vector>

#include "Options.h"

namespace qelvo::cli {

struct TBatchLine {
    long long Number = 0;  // 1-based
    std::string Text;      // escapes resolved
    std::string Error;     // set when the line itself is malformed
};

// Splits `content` into lines ("\n" or "\r\n"; a last line without newline
// counts), resolving escapes when asked.
std::vector<TBatchLine> SplitBatchLines(std::string_view content, bool escapes);

// Runs the batch the options describe; prints every failure with its line
// number on standard error and returns the exit status.
TExitStatus RunBatch(const TOptions& options);

}  // namespace qelvo::cli
