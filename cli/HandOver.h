// SPDX-License-Identifier: MIT
// The installed exporter is linked whole, so that a label starts with no
// dynamic loader at all. What needs a shared library (the matrix
// symbologies on libzint, the read-back module of --verify and --strict)
// it hands to its twin: the same program linked dynamically, installed
// beside the read-back module. It decides from its arguments, before it
// reads or writes anything, and execs the twin with the same arguments,
// environment and descriptors, so that the twin does all of the work.
#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

#include "Options.h"
#include "UsageError.h"

namespace qelvo::cli {

// What the exporter linked whole leaves to its twin.
enum class TTwinNeed { MatrixSymbols, ReadBack };

// The need's words in a message: "the matrix symbologies (libzint)".
std::string_view TwinNeedName(TTwinNeed need);

// The one place that says which options need the twin.
std::optional<TTwinNeed> TwinNeedOf(const TOptions& options);

// Raised where the exporter linked whole meets what its twin does; a usage
// error for a caller that has no twin to hand to.
class EHandOver : public EUsageError {
public:
    explicit EHandOver(TTwinNeed need);
    TTwinNeed Need;
};

// Raises EHandOver when this program leaves what the options ask to its
// twin; nothing in the twin itself (or any dynamically linked exporter).
void HandOverIfNeeded(const TOptions& options);

// Execs the twin with `argv` and the environment as they are. Returns only
// when it cannot, with the message to tell.
std::string ExecTwin(char** argv, TTwinNeed need);

}  // namespace qelvo::cli
