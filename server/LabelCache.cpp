// SPDX-License-Identifier: MIT
#include "LabelCache.h"

namespace qelvo::server {

std::shared_ptr<const std::string> TLabelCache::Find(const std::string& tag)
{
    TShard& shard = ShardOf(tag);
    const std::lock_guard lock(shard.Mutex);
    const auto found = shard.ByTag.find(tag);
    if (found == shard.ByTag.end())
        return nullptr;
    shard.Order.splice(shard.Order.begin(), shard.Order, found->second);
    return found->second->second;
}

void TLabelCache::Add(const std::string& tag, std::shared_ptr<const std::string> body)
{
    const std::size_t size = body->size() + tag.size();
    if (size > FShardBytes)
        return;
    TShard& shard = ShardOf(tag);
    const std::lock_guard lock(shard.Mutex);
    if (shard.ByTag.contains(tag))
        return;
    shard.Order.emplace_front(tag, std::move(body));
    shard.ByTag.emplace(tag, shard.Order.begin());
    shard.Bytes += size;
    while (shard.Bytes > FShardBytes) {
        const auto& [oldTag, oldBody] = shard.Order.back();
        shard.Bytes -= oldBody->size() + oldTag.size();
        shard.ByTag.erase(oldTag);
        shard.Order.pop_back();
    }
}

}  // namespace qelvo::server
