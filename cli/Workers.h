// SPDX-License-Identifier: MIT
// The batch's thread pool.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qelvo::cli {

// Threads that stay for the whole batch and share each chunk's lines; the
// calling thread works along and gets the stop signals.
class TWorkers {
public:
    explicit TWorkers(int count);
    ~TWorkers();

    // Calls work(i) for every i below count, then returns.
    void Run(std::size_t count, const std::function<void(std::size_t)>& work);

private:
    void Share(const std::function<void(std::size_t)>& work, std::size_t count);
    void Serve();

    std::mutex FMutex;
    std::condition_variable FWake, FDone;
    const std::function<void(std::size_t)>* FWork = nullptr;
    std::size_t FCount = 0;
    std::atomic<std::size_t> FNext{0};
    std::size_t FBusy = 0;
    unsigned long long FRound = 0;
    bool FQuit = false;
    std::vector<std::jthread> FThreads;  // last: joined before the rest goes
};

}  // namespace qelvo::cli
