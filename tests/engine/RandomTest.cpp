// Random draws: integer ranges exclude their upper bound, float ranges include both ends.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, IntegerRangesInEitherOrder) {
    Random r(42);
    std::set<int> up, down;
    for (int i = 0; i < 2000; ++i) {
        up.insert(r.range(2, 5));
        down.insert(r.range(5, 2));
    }
    EXPECT_EQ(up, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(down, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(r.range(7, 7), 7);
    std::set<int> neg;
    for (int i = 0; i < 500; ++i)
        neg.insert(r.range(-2, 1));
    EXPECT_EQ(neg, (std::set<int>{-2, -1, 0}));
}

TEST(Random, FloatRangesStayWithinBothEnds) {
    Random r(1);
    // These start beyond the opposite ends of the range, so the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.range(0.5f, 0.25f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.2501f);
    EXPECT_GT(hi, 0.4999f);
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
}

TEST(Random, TheSameSeedReplaysTheSameDraws) {
    Random a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Two seeds may agree on single draws, so one difference in 50 is enough.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}
