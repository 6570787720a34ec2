/*
 * Sets named shader values on a world and reads them back. ShaderGlobals::Of gives the one table
 * belonging to a world, in which floats and vectors are kept apart by type, and a name that was
 * never set yields the caller's fallback, or zero without one.
 */
#include "engine/render/ShaderGlobals.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/TestKit.hpp"

namespace {

using engine::ShaderGlobals;

TEST(ShaderGlobalsTest, ValuesReadBackAsLastSetAndUnsetNamesAsTheFallback) {
    testkit::TestWorld t;
    ShaderGlobals& globals = ShaderGlobals::Of(t.world);
    EXPECT_EQ(&ShaderGlobals::Of(t.world), &globals);

    EXPECT_FALSE(globals.HasGlobalFloat("_DigDepth"));
    EXPECT_EQ(globals.GetGlobalFloat("_DigDepth"), 0.0f);
    EXPECT_EQ(globals.GetGlobalFloat("_DigDepth", 0.75f), 0.75f);
    EXPECT_EQ(globals.GetGlobalVector("_FieldRect", glm::vec4(9.0f)), glm::vec4(9.0f));

    globals.SetGlobalFloat("_DigDepth", 0.3f);
    // A std::string and a literal with the same text reach the same entry, so this replaces 0.3.
    globals.SetGlobalFloat(std::string("_DigDepth"), 0.6f);
    globals.SetGlobalVector("_FieldRect", {0.0f, 0.0f, 40.0f, 40.0f});
    EXPECT_EQ(globals.GetGlobalFloat("_DigDepth"), 0.6f);
    EXPECT_EQ(globals.GetGlobalVector("_FieldRect"), glm::vec4(0.0f, 0.0f, 40.0f, 40.0f));
}

TEST(ShaderGlobalsTest, FloatsAndVectorsAreSeparateAndEachWorldHasItsOwn) {
    testkit::TestWorld t;
    ShaderGlobals& globals = ShaderGlobals::Of(t.world);
    globals.SetGlobalFloat("_Time", 2.0f);
    EXPECT_FALSE(globals.HasGlobalVector("_Time"));
    EXPECT_EQ(globals.GetGlobalVector("_Time"), glm::vec4(0.0f));

    engine::World other(2);
    EXPECT_FALSE(ShaderGlobals::Of(other).HasGlobalFloat("_Time"));
    // The same name is written in the second world while the first still holds 2, so a shared
    // table would show up as 5 below.
    ShaderGlobals::Of(other).SetGlobalFloat("_Time", 5.0f);
    EXPECT_EQ(globals.GetGlobalFloat("_Time"), 2.0f);
}

}  // namespace
