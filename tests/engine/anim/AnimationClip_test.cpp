#include <gtest/gtest.h>

#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

TEST(AnimationCurve, EvaluatesLinearAndConstantSegments) {
    // Authored out of order; the two keys at 3 make a jump from 20 to 0.
    const AnimationCurve curve({{2.0f, 20.0f}, {0.0f, 0.0f}, {1.0f, 10.0f, true}, {3.0f, 20.0f}, {3.0f, 0.0f}});
    struct Case {
        float time;
        float expected;
    };
    const Case cases[] = {
        {-1.0f, 0.0f},                  // before the first key
        {0.5f, 5.0f},                   // linear
        {1.0f, 10.0f},                  // on a key
        {1.5f, 10.0f},                  // held by a constant key
        {1.99f, 10.0f}, {2.0f, 20.0f},  // the next key takes over at its time
        {2.5f, 20.0f},  {3.0f, 0.0f},   // the later of two keys at one time wins
        {9.0f, 0.0f},                   // after the last key
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.expected) << "at " << c.time;
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
}

TEST(AnimationClipBuilder, GroupsKeysPerTrackAndSortsEvents) {
    auto clip = AnimationClipBuilder("Pop")
                    .Key("Panel", "alpha", 0.75f, 1.0f)
                    .Key("", "scale.x", 0.0f, 1.0f)
                    .Key("Panel", "alpha", 0.0f, 0.0f)
                    .Event(0.9f, "Late")
                    .Event(0.1f, "Early")
                    .Build();
    ASSERT_EQ(clip->tracks().size(), 2u);
    EXPECT_EQ(clip->tracks()[0].path, "Panel");
    EXPECT_EQ(clip->tracks()[0].property, "alpha");
    EXPECT_FLOAT_EQ(clip->tracks()[0].curve.Evaluate(0.375f), 0.5f);
    EXPECT_FLOAT_EQ(clip->length(), 0.9f);  // up to the last event, past the last key
    ASSERT_EQ(clip->events().size(), 2u);
    EXPECT_EQ(clip->events()[0].functionName, "Early");
    EXPECT_FALSE(clip->loop());
}

TEST(AnimationClipBuilder, EventOutsideAnExplicitLengthIsLoggedAndKeptAtTheEdge) {
    Log::Clear();
    auto clip = AnimationClipBuilder("Short").Length(0.5f).Event(0.7f, "TooLate").Build();
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    ASSERT_EQ(clip->events().size(), 1u);
    EXPECT_FLOAT_EQ(clip->events()[0].time, 0.5f);
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Error);
}

TEST(AnimationClipBuilder, HoldEndPoseKeepsEachTracksFinalValue) {
    auto hide = AnimationClipBuilder("Hide")
                    .Key("", "position.y", 0.0f, 0.0f)
                    .Key("", "position.y", 0.25f, -600.0f)
                    .Key("Panel", "alpha", 0.0f, 1.0f)
                    .Key("Panel", "alpha", 0.1f, 0.0f)
                    .Event(0.25f, "Hidden")
                    .Build();
    auto rest = HoldEndPose(*hide, "Hidden");
    EXPECT_EQ(rest->name(), "Hidden");
    ASSERT_EQ(rest->tracks().size(), 2u);
    for (float t : {0.0f, 0.1f, 5.0f}) {
        EXPECT_FLOAT_EQ(rest->tracks()[0].curve.Evaluate(t), -600.0f);
        EXPECT_FLOAT_EQ(rest->tracks()[1].curve.Evaluate(t), 0.0f);
    }
    EXPECT_EQ(rest->tracks()[1].path, "Panel");
    EXPECT_TRUE(rest->events().empty());
}

}  // namespace
}  // namespace engine
