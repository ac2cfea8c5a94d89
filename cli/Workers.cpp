// SPDX-License-Identifier: MIT
#include "Workers.h"

#include <system_error>

#include "OutputFile.h"

namespace qelvo::cli {

TWorkers::TWorkers(int count)
{
    const TSignalsToCaller signalsToCaller;
    try {
        for (int t = 1; t < count; ++t)
            FThreads.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
        // No room for another thread: the ones started do the work.
    }
}

TWorkers::~TWorkers()
{
    {
        std::lock_guard lock(FMutex);
        FQuit = true;
    }
    FWake.notify_all();
}

void TWorkers::Run(std::size_t count, const std::function<void(std::size_t)>& work)
{
    {
        std::lock_guard lock(FMutex);
        FWork = &work;
        FCount = count;
        FNext = 0;
        FBusy = FThreads.size();
        ++FRound;
    }
    FWake.notify_all();
    Share(work, count);
    std::unique_lock lock(FMutex);
    FDone.wait(lock, [&] { return FBusy == 0; });
    FWork = nullptr;
}

void TWorkers::Share(const std::function<void(std::size_t)>& work, std::size_t count)
{
    for (std::size_t i; (i = FNext.fetch_add(1)) < count;)
        work(i);
}

void TWorkers::Serve()
{
    unsigned long long seen = 0;
    for (;;) {
        const std::function<void(std::size_t)>* work;
        std::size_t count;
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [&] { return FQuit || FRound != seen; });
            if (FQuit)
                return;
            seen = FRound;
            work = FWork;
            count = FCount;
        }
        Share(*work, count);
        std::lock_guard lock(FMutex);
        if (--FBusy == 0)
            FDone.notify_one();
    }
}

}  // namespace qelvo::cli
