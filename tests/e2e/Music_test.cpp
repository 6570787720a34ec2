// The built world's music: playing from the start, looping, heard at the global volume, and under
// the effects in the mix the player hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/SoundBank.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "game/feedback/AudioManager.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// The music's voices in the mixer now.
std::vector<engine::AudioVoice> MusicVoices(testkit::TestWorld& t) {
    // Matches by clip pointer, so a second source playing the same music would be listed too and
    // break the tests' count of one. The voices are copies of this moment; ask again after time
    // has passed.
    std::vector<engine::AudioVoice> heard;
    const engine::AudioClipPtr& music = game::AudioManager::instance->mainMusic->clip;
    for (const engine::AudioVoice& v : engine::AudioMixer::For(t.world).Voices())
        if (v.clip == music) heard.push_back(v);
    return heard;
}

float MixPeak(testkit::TestWorld& t, double seconds) {
    // Two floats per frame, one for each channel: 0.3 s at a rate of 48000 would be 14400 frames
    // and 28800 floats. MixInto is given the frame count, hence size / 2.
    std::vector<float> out(static_cast<std::size_t>(seconds * content::kSoundSampleRate) * 2);
    engine::AudioMixer::For(t.world).MixInto(out.data(), out.size() / 2, content::kSoundSampleRate);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(MusicTest, TheMusicLoopsFromTheStartAtTheGlobalVolume) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(1.0);
    game::AudioManager* audio = game::AudioManager::instance;
    ASSERT_NE(audio->mainMusic.get(), nullptr);
    EXPECT_EQ(audio->mainMusic->clip->name(), "MusicLoop");
    ASSERT_EQ(MusicVoices(t).size(), 1u) << "one music voice, started by the world";
    EXPECT_TRUE(MusicVoices(t).front().loop);
    EXPECT_FLOAT_EQ(MusicVoices(t).front().gain, audio->m_GlobalVolume);

    // Silence is among the volumes because the voice has to stay in the mixer at gain 0, so that
    // the music is still there when the volume goes back to 1.
    for (const float volume : {0.3f, 0.0f, 1.0f}) {
        audio->m_GlobalVolume = volume;
        t.Seconds(0.1);
        ASSERT_EQ(MusicVoices(t).size(), 1u) << volume;
        EXPECT_FLOAT_EQ(MusicVoices(t).front().gain, volume);
    }
    t.Seconds(9.0);
    EXPECT_EQ(MusicVoices(t).size(), 1u) << "still playing after more than two rounds of the loop";
}

TEST(MusicTest, APickupIsHeardWellOverTheMusic) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(1.0);
    const float musicAlone = MixPeak(t, 0.3);
    ASSERT_GT(musicAlone, 0.0f) << "the music is heard";
    game::AudioManager::instance->TriggerAudioClip(game::GEM_PICKUP, -1.0f);
    // A frame of no length lets the triggered clip reach the mixer without using up any of its
    // time before the peak is measured.
    t.Frame(0.0f);
    EXPECT_GT(MixPeak(t, 0.3), 2.0f * musicAlone);
}

}  // namespace
