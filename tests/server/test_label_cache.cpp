// SPDX-License-Identifier: MIT
// The service's cache of drawn labels: bounded in bytes, least recently
// used given up first.
#include <gtest/gtest.h>

#include "LabelCache.h"

using qelvo::server::TLabelCache;

namespace {

std::shared_ptr<const std::string> Bytes(std::size_t n, char c) { return std::make_shared<const std::string>(n, c); }

}  // namespace

TEST(LabelCache, KeepsWhatFitsAndGivesUpTheLeastRecentlyUsed)
{
    // Sixteen shards of 1,000 bytes: one label of 600 fits a shard, two do not.
    TLabelCache cache(16 * 1000);
    cache.Add("a", Bytes(600, 'a'));
    ASSERT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(*cache.Find("a"), std::string(600, 'a'));
    EXPECT_EQ(cache.Find("b"), nullptr);

    // Tags in one shard push each other out, oldest first.
    std::vector<std::string> tags;
    for (int i = 0; tags.size() < 3; ++i) {
        const std::string tag = "t" + std::to_string(i);
        if (std::hash<std::string>{}(tag) % 16 == std::hash<std::string>{}("t0") % 16)
            tags.push_back(tag);
    }
    cache.Add(tags[0], Bytes(400, '0'));
    cache.Add(tags[1], Bytes(400, '1'));
    ASSERT_NE(cache.Find(tags[0]), nullptr);  // now the most recent
    cache.Add(tags[2], Bytes(400, '2'));
    EXPECT_NE(cache.Find(tags[0]), nullptr);
    EXPECT_EQ(cache.Find(tags[1]), nullptr);
    EXPECT_NE(cache.Find(tags[2]), nullptr);
}

TEST(LabelCache, ALabelLargerThanAShardIsNotKept)
{
    TLabelCache cache(16 * 100);
    cache.Add("big", Bytes(200, 'x'));
    EXPECT_EQ(cache.Find("big"), nullptr);
}
