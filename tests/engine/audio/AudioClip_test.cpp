/*
 * Checks a clip's length arithmetic and what it returns at, between and outside its samples,
 * including a clip with no samples.
 */
#include "engine/audio/AudioClip.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AudioClipTest, KnowsItsLengthAndInterpolatesBetweenSamples) {
    AudioClipPtr clip = MakeAudioClip("Four", {0.2f, 1.0f, 0.5f, -0.5f}, 8);
    EXPECT_EQ(clip->name(), "Four");
    EXPECT_EQ(clip->sampleCount(), 4u);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    EXPECT_EQ(clip->sampleRate(), 8);
    struct Case {
        double seconds;
        bool wrap;
        float expected;
    };
    // At 8 Hz a time of 0.0625 s is position 0.5, halfway from 0.2 to 1.0, so 0.6. Wrapped, 0.5625
    // s and -0.4375 s both come round the 0.5 s clip to that same point.
    const Case cases[] = {
        {0.0, false, 0.2f},      {0.0625, false, 0.6f}, {0.25, false, 0.5f},  {0.3125, false, 0.0f},
        {0.4375, false, -0.25f},  // past the last sample a one-off clip fades towards silence
        {0.4375, true, -0.15f},   // a wrapped one towards its first sample
        {0.5, false, 0.0f},      {-0.1, false, 0.0f},   {0.5625, true, 0.6f}, {-0.4375, true, 0.6f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(clip->SampleAt(c.seconds, c.wrap), c.expected, 1e-6f) << c.seconds << (c.wrap ? " wrapped" : "");
}

TEST(AudioClipTest, AnEmptyClipIsSilentAndHasNoLength) {
    AudioClipPtr clip = MakeAudioClip("Empty", {}, 22050);
    EXPECT_EQ(clip->length(), 0.0);
    // A zero length leaves nothing to wrap round, so the looped read has to give 0 as well.
    EXPECT_EQ(clip->SampleAt(0.0, true), 0.0f);
    EXPECT_EQ(clip->SampleAt(0.0, false), 0.0f);
}

}  // namespace
}  // namespace engine
