// SPDX-License-Identifier: MIT
// Labels already drawn, by their entity tag, least recently used first out
// once the cache holds its size in bytes. A label's bytes depend on its
// request alone, so a copy is as good as drawing it again: the service
// stays without state that matters, and a spreadsheet asking for the same
// labels again is answered at the speed of a static file.
#pragma once

#include <array>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qelvo::server {

class TLabelCache {
public:
    explicit TLabelCache(std::size_t bytes) : FShardBytes(bytes / Shards) {}

    // The label under `tag`, or null.
    std::shared_ptr<const std::string> Find(const std::string& tag);
    void Add(const std::string& tag, std::shared_ptr<const std::string> body);

private:
    // Threads meet in one shard in sixteen, chosen by the tag.
    static constexpr std::size_t Shards = 16;
    struct TShard {
        std::mutex Mutex;
        std::list<std::pair<std::string, std::shared_ptr<const std::string>>> Order;  // most recent first
        std::unordered_map<std::string, decltype(Order)::iterator> ByTag;
        std::size_t Bytes = 0;
    };
    std::size_t FShardBytes;
    std::array<TShard, Shards> FShards;

    TShard& ShardOf(const std::string& tag) { return FShards[std::hash<std::string>{}(tag) % Shards]; }
};

}  // namespace qelvo::server
