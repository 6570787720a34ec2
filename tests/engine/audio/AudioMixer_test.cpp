/*
 * Checks how playing sources turn into output samples. A test spawns sources in a fresh World,
 * starts them and reads back a mix through the mixer that belongs to that world. Where the clips
 * are flat, a mixed sample is level times gain, so the sums can be worked out by hand. Mixing
 * reads positions without advancing them; sources move when World::Frame runs, so the order of
 * Play, Frame and Mix decides what is heard.
 */
#include "engine/audio/AudioMixer.hpp"

#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestKit.hpp"

namespace engine {
namespace {

using audiotest::AddSource;
using audiotest::Level;
using audiotest::Mix;

TEST(AudioMixerTest, VolumeAndOneShotScaleSetTheMixedLevel) {
    struct Case {
        float volume;
        bool playClip;
        float oneShotScale;  // below 0: no one-shot
        float expected;      // for clips at level 0.5
    };
    // Clip and one-shot add up under one volume: at 0.4 the clip gives 0.4 * 0.5 = 0.2 and a
    // one-shot at scale 0.5 gives 0.4 * 0.5 * 0.5 = 0.1, so 0.3 together.
    const Case cases[] = {
        {1.0f, true, -1.0f, 0.5f},  {0.4f, true, -1.0f, 0.2f},
        {0.0f, true, -1.0f, 0.0f},  {2.0f, true, -1.0f, 0.5f},  // volume is clamped to 1
        {-1.0f, true, -1.0f, 0.0f}, {0.4f, false, 0.5f, 0.1f},  // one-shot: volume times its scale
        {0.4f, true, 0.5f, 0.3f},   {1.0f, false, 3.0f, 0.5f},  // the scale is clamped to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", clip " << c.playClip << ", scale "
                                        << c.oneShotScale);
        World world;
        AudioSource& source = AddSource(world, Level(1.0));
        source.volume = c.volume;
        if (c.playClip) source.Play();
        if (c.oneShotScale >= 0.0f) source.PlayOnce(Level(1.0), c.oneShotScale);
        for (float v : Mix(world, 32)) ASSERT_NEAR(v, c.expected, 1e-6f);
    }
}

TEST(AudioMixerTest, SourcesAddUpAndTheSumIsClamped) {
    World world;
    AudioSource& a = AddSource(world, Level(1.0, 0.3f));
    AudioSource& b = AddSource(world, Level(1.0, 0.4f));
    a.Play();
    b.Play();
    EXPECT_NEAR(Mix(world, 1)[0], 0.7f, 1e-6f);
    b.clip = Level(1.0, 0.9f);
    // Play is needed again for the new clip to take over. The sum is then 0.3 + 0.9 = 1.2, which
    // the mixer holds at 1.
    b.Play();
    EXPECT_EQ(Mix(world, 1)[0], 1.0f);
}

TEST(AudioMixerTest, RendersFromThePresentPositionAtAnyOutputRate) {
    // A ramp at 22050 Hz: sample k is k / 10000.
    std::vector<float> ramp(4410);
    for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<float>(k) / 10000.0f;
    World world;
    AudioSource& source = AddSource(world, MakeAudioClip("Ramp", ramp, 22050));
    source.Play();
    world.Frame(0.05f);
    // 0.05 s is sample 1102.5; at 44100 Hz each output sample moves half a clip sample.
    const std::vector<float> out = Mix(world, 3, 44100);
    EXPECT_NEAR(out[0], 0.11025f, 1e-5f);
    EXPECT_NEAR(out[1], 0.11030f, 1e-5f);
    EXPECT_NEAR(out[2], 0.11035f, 1e-5f);
    // Rendering moves nothing on.
    EXPECT_EQ(Mix(world, 3, 44100), out);
    EXPECT_NEAR(source.time(), 0.05, 1e-6);
}

TEST(AudioMixerTest, ALoopingVoiceRunsRoundItsClipAndAOneOffFallsSilent) {
    // Ten samples at 1000 Hz: 0, 0.1, ... 0.9.
    std::vector<float> steps(10);
    for (std::size_t k = 0; k < steps.size(); ++k) steps[k] = 0.1f * static_cast<float>(k);
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        World world;
        AudioSource& source = AddSource(world, MakeAudioClip("Steps", steps, 1000));
        source.loop = loop;
        source.Play();
        // At the clip's own rate 25 output samples are two and a half passes, and each falls
        // exactly on a clip sample. The one-off is silent from sample 10 on.
        const std::vector<float> out = Mix(world, 25, 1000);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float expected = (loop || i < 10) ? 0.1f * static_cast<float>(i % 10) : 0.0f;
            EXPECT_NEAR(out[i], expected, 1e-6f) << "sample " << i;
        }
    }
}

TEST(AudioMixerTest, AVoiceSnapshotOutlivesItsSource) {
    World world;
    AudioSource& source = AddSource(world, Level(1.0, 0.5f));
    source.volume = 0.5f;
    source.Play();
    // The test keeps no pointer to the clip, so the snapshot has to hold what mixing needs once
    // the source is gone. Level 0.5 at volume 0.5 gives 0.25.
    const std::vector<AudioVoice> voices = AudioMixer::For(world).Voices();
    world.DestroyImmediate(source.sceneObject());
    ASSERT_EQ(voices.size(), 1u);
    std::vector<float> out(8);
    AudioMixer::Mix(voices, out.data(), out.size(), 44100);
    for (float v : out) EXPECT_NEAR(v, 0.25f, 1e-6f);
    EXPECT_TRUE(AudioMixer::For(world).Voices().empty());
}

TEST(AudioMixerTest, SilencedEveryVoiceKeepsItsPlaceAtGainZeroAndComesBackAsItWas) {
    World world;
    AudioSource& loop = AddSource(world, Level(1.0, 0.5f));
    loop.loop = true;
    loop.volume = 0.4f;
    loop.Play();
    AudioMixer& mixer = AudioMixer::For(world);
    // Taken as a base, so the test does not depend on where the counter starts.
    const unsigned before = mixer.silenceCount();
    mixer.SetSilenced(true);
    EXPECT_TRUE(mixer.silenced());
    EXPECT_EQ(mixer.silenceCount(), before + 1);
    mixer.SetSilenced(true);
    EXPECT_EQ(mixer.silenceCount(), before + 1) << "only a change counts";

    // What starts and what is retuned under the silence is silent too.
    AudioSource& shot = AddSource(world);
    shot.PlayOnce(Level(1.0, 0.5f), 1.0f);
    loop.volume = 0.6f;
    world.Frame(0.25f);
    ASSERT_EQ(mixer.Voices().size(), 2u);
    // Unlike a disabled source, a silenced one stays in the list, so both voices are still there.
    for (const AudioVoice& v : mixer.Voices()) EXPECT_EQ(v.gain, 0.0f);
    EXPECT_TRUE(audiotest::Silent(Mix(world, 64)));
    EXPECT_GT(mixer.Voices()[0].time, 0.0) << "time goes on under the silence";

    mixer.SetSilenced(false);
    EXPECT_EQ(mixer.silenceCount(), before + 2);
    EXPECT_FLOAT_EQ(mixer.Voices()[0].gain, 0.6f);
    EXPECT_FLOAT_EQ(mixer.Voices()[1].gain, 1.0f);
    // The loop gives 0.6 * 0.5 and the one-shot 1.0 * 0.5, so 0.8: the volume set during the
    // silence is the one that counts.
    EXPECT_NEAR(Mix(world, 1)[0], 0.8f, 1e-6f);
}

}  // namespace
}  // namespace engine
