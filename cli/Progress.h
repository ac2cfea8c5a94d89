// SPDX-License-Identifier: MIT
// A batch's progress on standard error, when it is a terminal.
#pragma once

#include <cstdint>

namespace qelvo::cli {

// How far the batch is, on a terminal only.
class TProgress {
public:
    explicit TProgress(std::uint64_t size);

    void Show(long long lines, std::uint64_t consumed) const;
    void Finish() const;

private:
    std::uint64_t FSize;
    bool FShown;
};

}  // namespace qelvo::cli
