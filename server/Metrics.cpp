// SPDX-License-Identifier: MIT
#include "Metrics.h"

#include <cstdio>

namespace qelvo::server {

void TMetrics::Record(int status, const std::string& type, std::uint64_t microseconds)
{
    {
        const std::lock_guard lock(FMutex);
        ++FRequests[{status, type}];
    }
    std::size_t bucket = 0;
    while (bucket < Bounds.size() && microseconds > Bounds[bucket])
        ++bucket;
    FBuckets[bucket].fetch_add(1, std::memory_order_relaxed);
    FCount.fetch_add(1, std::memory_order_relaxed);
    FSumMicroseconds.fetch_add(microseconds, std::memory_order_relaxed);
}

std::string TMetrics::Text() const
{
    std::string out;
    out += "# HELP qelvo_requests_total Requests answered, by status and symbology.\n";
    out += "# TYPE qelvo_requests_total counter\n";
    {
        const std::lock_guard lock(FMutex);
        for (const auto& [key, count] : FRequests)
            out += "qelvo_requests_total{status=\"" + std::to_string(key.first) + "\",type=\"" + key.second +
                   "\"} " + std::to_string(count) + "\n";
    }
    out += "# HELP qelvo_request_duration_seconds Time from a request's headers to its last byte.\n";
    out += "# TYPE qelvo_request_duration_seconds histogram\n";
    std::uint64_t cumulative = 0;
    char bound[32];
    for (std::size_t i = 0; i <= Bounds.size(); ++i) {
        cumulative += FBuckets[i].load(std::memory_order_relaxed);
        if (i < Bounds.size())
            std::snprintf(bound, sizeof bound, "%g", static_cast<double>(Bounds[i]) / 1e6);
        out += "qelvo_request_duration_seconds_bucket{le=\"" + std::string(i < Bounds.size() ? bound : "+Inf") +
               "\"} " + std::to_string(cumulative) + "\n";
    }
    char sum[64];
    std::snprintf(sum, sizeof sum, "%.6f", static_cast<double>(FSumMicroseconds.load()) / 1e6);
    out += "qelvo_request_duration_seconds_sum " + std::string(sum) + "\n";
    out += "qelvo_request_duration_seconds_count " + std::to_string(FCount.load()) + "\n";
    return out;
}

}  // namespace qelvo::server
