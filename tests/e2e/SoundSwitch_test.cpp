// The settings window's sound switch in the built world, with the hose's air loop playing: off, and
// nothing at all is heard from that frame on; on again, and the loop and the music sound as they
// should, whether the loop was already playing at the switch or started while sound was off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/SoundBank.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

const glm::vec2 kInStation{4.0f, -14.0f};

struct SoundSwitchCase {
    const char* what;
    // Whether the hose is picked up (and its loop starts) only once sound is off.
    bool pickUpWhileOff;
};

class SoundSwitchTest : public ::testing::TestWithParam<SoundSwitchCase> {
protected:
    SoundSwitchTest() {
        t.BuildGame();
        t.Seconds(2.5);
        audio = game::AudioManager::instance;
        air = audio->audioSourcesLoopable[game::VACUUM_SUCK_AIR].get();
    }
    void Tap(const char* name) {
        engine::SceneObject* o = t.world.FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        e2e::TapElement(t, *o);
    }
    void PickUpHose() {
        ASSERT_TRUE(walker.WalkTo(kInStation));
        walker.Lift();
        // Past the loop's fade-in.
        t.Seconds(0.5);
        ASSERT_TRUE(air->isPlaying());
    }
    std::vector<engine::AudioVoice> Voices() { return engine::AudioMixer::For(t.world).Voices(); }
    float VoiceGain(const engine::AudioClipPtr& clip) {
        for (const engine::AudioVoice& v : Voices())
            if (v.clip == clip) return v.gain;
        return -1.0f;
    }
    float MixPeak() {
        std::vector<float> out(static_cast<std::size_t>(content::kSoundSampleRate / 10));
        engine::AudioMixer::For(t.world).MixInto(out.data(), out.size(), content::kSoundSampleRate);
        float peak = 0.0f;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        return peak;
    }

    testkit::TestWorld t;
    e2e::FingerWalker walker{t};
    game::AudioManager* audio = nullptr;
    engine::AudioSource* air = nullptr;
};

TEST_P(SoundSwitchTest, OffSilencesEverythingAtOnceAndOnBringsTheLoopsBack) {
    const float airVolume = audio->ResolveVolume(0.2f);
    ASSERT_GT(airVolume, 0.0f);
    if (!GetParam().pickUpWhileOff) {
        PickUpHose();
        ASSERT_FLOAT_EQ(VoiceGain(air->playingClip()), airVolume);
    }
    ASSERT_GT(MixPeak(), 0.0f) << "the music, at least, is heard";

    Tap("BtnSettings");
    t.Seconds(0.6);
    Tap("BtnSound");
    ASSERT_FALSE(game::SettingsWindow::IsSoundOn());
    // The frame of the tap: every voice, the loop's and the music's included, is silent.
    ASSERT_FALSE(Voices().empty());
    for (const engine::AudioVoice& v : Voices()) EXPECT_EQ(v.gain, 0.0f) << v.clip->name();
    EXPECT_EQ(MixPeak(), 0.0f);

    Tap("BtnDone");
    t.Seconds(0.6);
    if (GetParam().pickUpWhileOff) PickUpHose();
    audio->TriggerAudioClip(game::GEM_PICKUP, -1.0f);
    t.Frames(2);
    for (const engine::AudioVoice& v : Voices()) EXPECT_EQ(v.gain, 0.0f) << v.clip->name() << " while off";
    EXPECT_EQ(MixPeak(), 0.0f);

    Tap("BtnSettings");
    t.Seconds(0.6);
    Tap("BtnSound");
    ASSERT_TRUE(game::SettingsWindow::IsSoundOn());
    EXPECT_FLOAT_EQ(VoiceGain(air->playingClip()), airVolume) << "the air loop as it should sound";
    EXPECT_FLOAT_EQ(VoiceGain(audio->mainMusic->clip), audio->ResolveVolume(-1.0f)) << "the music too";
    EXPECT_GT(MixPeak(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Moments, SoundSwitchTest,
                         ::testing::Values(SoundSwitchCase{"LoopPlayingAtTheSwitch", false},
                                           SoundSwitchCase{"LoopStartedWhileOff", true}),
                         [](const auto& test) { return std::string(test.param.what); });

}  // namespace
