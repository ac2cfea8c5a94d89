// SPDX-License-Identifier: MIT
#include "HandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ProgramPlace.h"

namespace qelvo::cli {

std::string_view TwinNeedName(TTwinNeed need)
{
    switch (need) {
    case TTwinNeed::MatrixSymbols: return "the matrix symbologies (libzint)";
    case TTwinNeed::ReadBack: return "--verify and --strict (the read-back module)";
    }
    return "this";
}

std::optional<TTwinNeed> TwinNeedOf(const TOptions& options)
{
    // --help, --version and --types win over every other option and need
    // nothing. Batches and -f info draw with the same options: they need
    // what one label of those options needs.
    if (options.Action != TOptions::TAction::Encode && options.Action != TOptions::TAction::Batch)
        return std::nullopt;
    if (options.Matrix)
        return TTwinNeed::MatrixSymbols;
    if (options.Verify || options.Strict)
        return TTwinNeed::ReadBack;
    return std::nullopt;
}

EHandOver::EHandOver(TTwinNeed need)
    : EUsageError(std::string(TwinNeedName(need)) + " need the dynamically linked exporter"), Need(need)
{
}

std::string ExecTwin(char** argv, TTwinNeed need)
{
    std::string tried;
    for (const std::string& path : PlacesOf(QELVO_TWIN_FROM_PROGRAM, QELVO_TWIN_INSTALLED)) {
        ::execv(path.c_str(), argv);
        if (errno != ENOENT)
            return path + ": " + std::strerror(errno) + ", so " + std::string(TwinNeedName(need)) +
                   " cannot be used";
        tried += (tried.empty() ? "" : ", ") + path;
    }
    return std::string(TwinNeedName(need)) + " need the dynamically linked exporter, which is not installed (looked for " +
           tried + ")";
}

}  // namespace qelvo::cli
