// The rows' shared layout cache: bounded, and once full it gives up what
// wasn't asked for before what was.

#include "ui/table/recent_cache.hpp"

#include <gtest/gtest.h>

namespace {

using tarnik::ui::RecentCache;

TEST(RecentCache, HoldsItsCapacityAndGivesUpTheUnaskedFirst) {
    RecentCache<int, int> cache(4);
    for (int k = 0; k < 4; ++k)
        cache.put(k, k * 10);
    // 1 and 3 are asked for again: the next two new entries take 0's and
    // 2's places, and the clock passes over the asked ones.
    ASSERT_NE(cache.find(1), nullptr);
    ASSERT_NE(cache.find(3), nullptr);
    cache.put(4, 40);
    cache.put(5, 50);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.find(0), nullptr);
    EXPECT_EQ(cache.find(2), nullptr);
    for (const auto& [k, v] : {std::pair{1, 10}, {3, 30}, {4, 40}, {5, 50}}) {
        const int* found = cache.find(k);
        ASSERT_NE(found, nullptr) << k;
        EXPECT_EQ(*found, v) << k;
    }
}

TEST(RecentCache, AnEntryAskedForAtEveryTurnOutlivesAStreamOfNewOnes) {
    // As the word "Online" does while thousands of names scroll by.
    RecentCache<int, int> cache(8);
    cache.put(-1, 7);
    for (int k = 0; k < 1000; ++k) {
        const int* kept = cache.find(-1);
        ASSERT_NE(kept, nullptr) << "after " << k << " new entries";
        EXPECT_EQ(*kept, 7);
        cache.put(k, k);
        EXPECT_LE(cache.size(), 8u);
    }
}

} // namespace
