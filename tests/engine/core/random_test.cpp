/*
 * Checks that Random repeats its sequence for a given seed and that its ranges keep to their
 * bounds. The seeds are fixed, so the checks on spread give the same outcome on every run. Integer
 * ranges leave out the upper bound, while float ranges may reach it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Random.hpp"

namespace {

// Moves the generator on by n draws, so two results are comparable only if both generators started
// from the same point.
std::vector<std::uint32_t> Draw(engine::Random& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.NextU32());
    return out;
}

TEST(CoreRandom, TheSameSeedGivesTheSameSequence) {
    engine::Random a(42);
    engine::Random b(42);
    engine::Random c(43);
    const auto first = Draw(a, 64);
    EXPECT_EQ(first, Draw(b, 64));
    EXPECT_NE(first, Draw(c, 64));
    a.Seed(42);
    EXPECT_EQ(Draw(a, 64), first) << "reseeding starts the sequence over";
}

TEST(CoreRandom, IntRangeExcludesMaxAndReachesEveryOtherValue) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(r.Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Range(9, 10), 9);
}

TEST(CoreRandom, FloatRangeAndValueStayInsideTheirClosedBounds) {
    engine::Random r(11);
    // Both start outside the tested range, so the first draw replaces them.
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Range(-2.5f, 7.0f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 7.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float u = r.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // Spread over the range rather than stuck in a corner of it.
    EXPECT_LT(lowest, -2.0f);
    // Each limit lies 0.5 inside its end of a range 9.5 wide, so an even spread puts about one
    // draw in 19 beyond it.
    EXPECT_GT(highest, 6.5f);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
