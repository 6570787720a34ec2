#include "game/feedback/HapticsManager.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "tests/testkit/TestKit.hpp"

using engine::Haptics;
using engine::HapticCallKind;
using engine::HapticPreset;
using game::HapticsManager;

namespace {

class HapticsManagerTest : public ::testing::Test {
protected:
    HapticsManagerTest() {
        engine::SceneObject& o = t.world.CreateObject("Haptics");
        haptics = &o.AddComponent<HapticsManager>();
        t.world.Spawn(o);
    }
    testkit::TestWorld t;
    HapticsManager* haptics = nullptr;
};

TEST_F(HapticsManagerTest, StartsWithHapticsOnAndTheSandTapOff) {
    EXPECT_EQ(HapticsManager::Instance, haptics);
    EXPECT_FLOAT_EQ(haptics->sandHapticTimer, 0.0f);
    EXPECT_FALSE(haptics->buildHapticsEnabled);
    HapticsManager::hapticsEnabled = false;
    HapticsManager::continuousSandHapticEnabled = true;
    engine::Statics::ResetAll();
    EXPECT_TRUE(HapticsManager::hapticsEnabled);
    EXPECT_FALSE(HapticsManager::continuousSandHapticEnabled);
    EXPECT_EQ(HapticsManager::Instance, nullptr);
}

TEST_F(HapticsManagerTest, TriggerHapticPlaysNothingForEitherType) {
    haptics->TriggerHaptic(HapticsManager::PLAYER_PICKUP);
    haptics->TriggerHaptic(HapticsManager::SAND_SUCK);
    t.Frames(3);
    EXPECT_TRUE(Haptics::calls().empty());
}

TEST_F(HapticsManagerTest, AVibrationWithHapticsOffPlaysNothingAndEndsAtOnce) {
    HapticsManager::hapticsEnabled = false;
    engine::RoutineHandle h = haptics->StartRoutine(haptics->TriggerVibration(0.1f, 3, HapticPreset::HeavyImpact));
    EXPECT_FALSE(haptics->IsRoutineRunning(h));
    t.Seconds(0.5);
    EXPECT_TRUE(Haptics::calls().empty());
}

TEST_F(HapticsManagerTest, AVibrationPlaysEachHapticAfterThePauseAndEndsOnePauseAfterTheLast) {
    engine::RoutineHandle h = haptics->StartRoutine(haptics->TriggerVibration(0.1f, 3, HapticPreset::MediumImpact));
    // Frames of 0.05 s: haptics at 0 s, 0.1 s and 0.2 s; the routine ends at 0.3 s.
    struct Expected {
        std::size_t calls;
        bool running;
    };
    const Expected afterFrame[] = {{1, true}, {2, true}, {2, true}, {3, true}, {3, true}, {3, false}};
    ASSERT_EQ(Haptics::calls().size(), 1u);
    for (std::size_t i = 0; i < std::size(afterFrame); ++i) {
        t.Frame(0.05f);
        EXPECT_EQ(Haptics::calls().size(), afterFrame[i].calls) << "after frame " << i + 1;
        EXPECT_EQ(haptics->IsRoutineRunning(h), afterFrame[i].running) << "after frame " << i + 1;
    }
    for (const engine::HapticCall& call : Haptics::calls()) {
        EXPECT_EQ(call.kind, HapticCallKind::Preset);
        EXPECT_EQ(call.preset, HapticPreset::MediumImpact);
        EXPECT_FALSE(call.fallbackToVibrate);
        EXPECT_FALSE(call.gamepadRumble);
        EXPECT_EQ(call.controllerId, -1);
    }
}

TEST_F(HapticsManagerTest, TheSandTapComesEveryThirdFrameOfAFifthOfASecond) {
    HapticsManager::continuousSandHapticEnabled = true;
    haptics->buildHapticsEnabled = true;
    std::vector<int> pulseFrames;
    for (int frame = 1; frame <= 10; ++frame) {
        const std::size_t before = Haptics::calls().size();
        t.Frame(0.2f);
        if (Haptics::calls().size() > before) pulseFrames.push_back(frame);
    }
    EXPECT_EQ(pulseFrames, (std::vector<int>{3, 6, 9}));
    ASSERT_EQ(Haptics::calls().size(), 3u);
    for (const engine::HapticCall& call : Haptics::calls()) {
        EXPECT_EQ(call.kind, HapticCallKind::Transient);
        EXPECT_FLOAT_EQ(call.intensity, 0.15f);
        EXPECT_FLOAT_EQ(call.sharpness, 0.3f);
        EXPECT_FALSE(call.gamepadRumble);
        EXPECT_EQ(call.controllerId, -1);
    }
}

TEST_F(HapticsManagerTest, TheSandTapNeedsBothOfItsSwitchesAndNotThePatternSwitch) {
    struct Case {
        bool sand, build, patterns;
        std::size_t taps;  // over ten frames of 0.2 s
    };
    const Case cases[] = {
        {true, true, true, 3},
        {true, false, true, 0},
        {false, true, true, 0},
        {false, false, true, 0},
        {true, true, false, 3},
    };
    for (const Case& c : cases) {
        engine::Statics::ResetAll();
        haptics->sandHapticTimer = 0.0f;
        HapticsManager::continuousSandHapticEnabled = c.sand;
        haptics->buildHapticsEnabled = c.build;
        HapticsManager::hapticsEnabled = c.patterns;
        for (int i = 0; i < 10; ++i) t.Frame(0.2f);
        EXPECT_EQ(Haptics::calls().size(), c.taps)
            << "sand " << c.sand << ", build " << c.build << ", patterns " << c.patterns;
        if (c.taps == 0) {
            EXPECT_FLOAT_EQ(haptics->sandHapticTimer, 0.0f) << "an open switch holds the timer";
        }
    }
}

TEST_F(HapticsManagerTest, TheSandTimerHoldsItsValueWhileEitherSwitchIsOff) {
    for (const bool buildSwitch : {true, false}) {
        auto sw = [&](bool on) {
            (buildSwitch ? haptics->buildHapticsEnabled : HapticsManager::continuousSandHapticEnabled) = on;
        };
        engine::Statics::ResetAll();
        haptics->sandHapticTimer = 0.0f;
        HapticsManager::continuousSandHapticEnabled = true;
        haptics->buildHapticsEnabled = true;
        t.Frame(0.2f);
        t.Frame(0.2f);
        ASSERT_NEAR(haptics->sandHapticTimer, 0.4f, 1e-6f);
        sw(false);
        for (int i = 0; i < 5; ++i) t.Frame(0.2f);
        EXPECT_NEAR(haptics->sandHapticTimer, 0.4f, 1e-6f);
        EXPECT_TRUE(Haptics::calls().empty());
        sw(true);
        t.Frame(0.2f);
        EXPECT_EQ(Haptics::calls().size(), 1u) << "the held time counts toward the next tap";
        EXPECT_FLOAT_EQ(haptics->sandHapticTimer, 0.0f);
    }
}

}  // namespace
