// SPDX-License-Identifier: MIT
// The exit statuses people can rely on, and the one table that says which
// failure ends with which.
#pragma once

#include <string>

namespace qelvo::cli {

enum TExitStatus : int {
    esOk = 0,
    esEncodeFailed = 1,  // the text cannot be encoded, would be altered, or does not scan (--strict)
    esUsage = 2,         // the command line, or a batch that cannot be read
    esWriteFailed = 3,   // an output cannot be made or written: files, pipes, memory
};

struct TFailure {
    TExitStatus Status = esOk;
    std::string Message;
};

// The exception in flight as a status and its message; call it in a catch
// block only.
//   EUsageError                                   esUsage
//   qelvo::Exception (the engine's refusals,
//     --strict), EPictureTooLarge, EEscapeError   esEncodeFailed
//   EWriteError, std::bad_alloc, EOutOfMemory,
//     any other failure                           esWriteFailed
// A failure the program does not know is not the text's fault: it is
// reported as an output that could not be made.
TFailure CurrentFailure() noexcept;

// Runs `work`; esOk, or the status of what it threw with the message in
// `error`.
template <typename TWork>
TExitStatus Guarded(std::string& error, TWork work)
{
    try {
        work();
        return esOk;
    } catch (...) {
        TFailure failure = CurrentFailure();
        error = std::move(failure.Message);
        return failure.Status;
    }
}

}  // namespace qelvo::cli
