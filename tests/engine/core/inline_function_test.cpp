// The in-place callable holder behind readback callbacks: small captures in place, large ones on the
// heap, each copied, moved and destroyed exactly as often as it should be.
#include "engine/core/InlineFunction.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

using Fn = engine::InlineFunction<int(int), 48>;

TEST(InlineFunction, CallsCopiesAndMovesSmallAndLargeCallables) {
    auto owner = std::make_shared<int>(5);
    Fn small = [owner](int x) { return x + *owner; };
    std::array<int, 64> big{};
    big[63] = 7;
    Fn large = [big](int x) { return x * big[63]; };
    EXPECT_EQ(small(1), 6);
    EXPECT_EQ(large(2), 14);
    EXPECT_EQ(owner.use_count(), 2);

    Fn copy = small;
    EXPECT_EQ(owner.use_count(), 3);
    Fn moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(owner.use_count(), 3);
    EXPECT_EQ(moved(2), 7);
    Fn largeCopy = large;
    EXPECT_EQ(largeCopy(3), 21);
    large = nullptr;
    EXPECT_FALSE(large);
    EXPECT_EQ(largeCopy(1), 7);

    moved = nullptr;
    small = Fn{};
    EXPECT_EQ(owner.use_count(), 1) << "every copy of the capture is gone";
}

TEST(InlineFunction, AnEmptyOneIsFalseAndAFunctionPointerWorks) {
    Fn none;
    EXPECT_FALSE(none);
    int (*twice)(int) = [](int x) { return 2 * x; };
    Fn f = twice;
    EXPECT_TRUE(f);
    EXPECT_EQ(f(4), 8);
    int (*null)(int) = nullptr;
    Fn g = null;
    EXPECT_FALSE(g);
}

}  // namespace
