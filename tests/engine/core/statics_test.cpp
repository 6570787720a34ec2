/*
 * Checks that one ResetAll call runs both the reset made by a namespace-scope StaticReset object
 * and those registered while a test runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Statics.hpp"

namespace {

int gHighScore = 0;
std::string gLastLevel = "intro";
engine::StaticReset gHighScoreReset([] { gHighScore = 0; });

int gRuntimeCounter = 0;

TEST(CoreStatics, ResetAllRestoresEveryRegisteredStatic) {
    // A function-local static initialises once per process, so repeating the test cannot register
    // the counting reset twice.
    static const bool registered = [] {
        engine::Statics::RegisterReset([] { gLastLevel = "intro"; });
        engine::Statics::RegisterReset([] { ++gRuntimeCounter; });
        return true;
    }();
    ASSERT_TRUE(registered);
    gHighScore = 4200;
    gLastLevel = "dunes";
    const int before = gRuntimeCounter;

    engine::Statics::ResetAll();

    EXPECT_EQ(gHighScore, 0);
    EXPECT_EQ(gLastLevel, "intro");
    EXPECT_EQ(gRuntimeCounter, before + 1) << "each registered reset runs once per ResetAll";
}

}  // namespace
