// SPDX-License-Identifier: MIT
#include "Progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace qelvo::cli {

TProgress::TProgress(std::uint64_t size) : FSize(size), FShown(::isatty(STDERR_FILENO)) {}

void TProgress::Show(long long lines, std::uint64_t consumed) const
{
    if (!FShown)
        return;
    if (FSize == 0) {
        std::fprintf(stderr, "\r%lld lines", lines);
    } else {
        constexpr std::uint64_t Width = 40;
        const std::uint64_t done = std::min(consumed, FSize);
        const int filled = static_cast<int>(done * Width / FSize);
        std::fprintf(stderr, "\r[%.*s%*s] %3d%% %lld lines", filled, "########################################",
                     static_cast<int>(Width) - filled, "", static_cast<int>(done * 100 / FSize), lines);
    }
    std::fflush(stderr);
}

void TProgress::Finish() const
{
    if (FShown)
        std::fputs("\r\033[K", stderr);
}

}  // namespace qelvo::cli
