// SPDX-License-Identifier: MIT
// What the service has answered, in Prometheus' text format: requests by
// status and type, and a histogram of the time each took.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace qelvo::server {

class TMetrics {
public:
    void Record(int status, const std::string& type, std::uint64_t microseconds);
    std::string Text() const;

private:
    // Upper bounds of the latency buckets, in microseconds.
    static constexpr std::array<std::uint64_t, 12> Bounds{100, 250, 500, 1000, 2500, 5000,
                                                          10000, 25000, 50000, 100000, 250000, 1000000};
    mutable std::mutex FMutex;
    std::map<std::pair<int, std::string>, std::uint64_t> FRequests;
    std::array<std::atomic<std::uint64_t>, Bounds.size() + 1> FBuckets{};
    std::atomic<std::uint64_t> FCount{0};
    std::atomic<std::uint64_t> FSumMicroseconds{0};
};

}  // namespace qelvo::server
