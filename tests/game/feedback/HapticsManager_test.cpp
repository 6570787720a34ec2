/*
 * Checks which haptic calls reach the engine's recorder, how many and on which frame. The
 * component under test is fed by direct triggers, by hose lengths, by routines that repeat a
 * preset, and by a timer that advances with the world's frames. Some switches are static and go
 * back to their defaults with Statics::ResetAll, which also empties the recorder; the others live
 * on the component and outlast that reset. Tests that loop over cases therefore reset the statics
 * first and then put the component's own fields back by hand.
 */
#include "game/feedback/HapticsManager.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "tests/testkit/TestKit.hpp"

using engine::HapticCallKind;
using engine::HapticPreset;
using engine::Haptics;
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
    // Both switches are moved off their defaults first, so the checks after the reset can tell a
    // restored value from an untouched one.
    HapticsManager::hapticsEnabled = false;
    HapticsManager::continuousSandHapticEnabled = true;
    engine::Statics::ResetAll();
    EXPECT_TRUE(HapticsManager::hapticsEnabled);
    EXPECT_FALSE(HapticsManager::continuousSandHapticEnabled);
    // The component still exists after the reset; just the static pointer is cleared. Later tests
    // keep using the fixture's own pointer for this reason.
    EXPECT_EQ(HapticsManager::Instance, nullptr);
}

TEST_F(HapticsManagerTest, EachEventPlaysItsOwnPresetOnce) {
    struct Case {
        HapticsManager::VibrationType type;
        HapticPreset preset;
    };
    const Case cases[] = {
        {HapticsManager::PLAYER_PICKUP, HapticPreset::LightImpact},
        {HapticsManager::SAND_SUCK, HapticPreset::SoftImpact},
        {HapticsManager::HOSE_FULL_REACH, HapticPreset::Warning},
        {HapticsManager::GATE_OPEN, HapticPreset::Success},
    };
    for (const Case& c : cases) {
        // Empties the recorder, so that the count below belongs to this case alone.
        engine::Statics::ResetAll();
        haptics->TriggerHaptic(c.type);
        // The extra frames would expose a trigger that repeats itself.
        t.Frames(3);
        ASSERT_EQ(Haptics::calls().size(), 1u) << "type " << c.type;
        const engine::HapticCall& call = Haptics::calls()[0];
        EXPECT_EQ(call.kind, HapticCallKind::Preset) << "type " << c.type;
        EXPECT_EQ(call.preset, c.preset) << "type " << c.type;
        EXPECT_TRUE(call.fallbackToVibrate) << "type " << c.type;
        EXPECT_TRUE(call.gamepadRumble) << "type " << c.type;
    }
    EXPECT_NE(HapticsManager::PresetOf(HapticsManager::HOSE_FULL_REACH),
              HapticsManager::PresetOf(HapticsManager::GATE_OPEN));
}

TEST_F(HapticsManagerTest, WithVibrationOffNothingPlaysOfAnyKind) {
    // The other two switches are turned on, so the silence can come from this one alone.
    HapticsManager::hapticsEnabled = false;
    HapticsManager::continuousSandHapticEnabled = true;
    haptics->buildHapticsEnabled = true;
    for (HapticsManager::VibrationType type : {HapticsManager::PLAYER_PICKUP, HapticsManager::SAND_SUCK,
                                               HapticsManager::HOSE_FULL_REACH, HapticsManager::GATE_OPEN})
        haptics->TriggerHaptic(type);
    haptics->FeelHoseLength(12.0f, 10.0f);
    haptics->StartRoutine(haptics->TriggerVibration(0.1f, 3, HapticPreset::HeavyImpact));
    // Two seconds in all, long enough for three sand taps if the timer were running.
    for (int i = 0; i < 10; ++i) t.Frame(0.2f);
    EXPECT_TRUE(Haptics::calls().empty());
    // Switched back on, the sand tap comes again.
    HapticsManager::hapticsEnabled = true;
    // The timer did not advance while vibration was off, so it takes three full frames, 0.6 s, to
    // reach one tap.
    for (int i = 0; i < 3; ++i) t.Frame(0.2f);
    EXPECT_EQ(Haptics::calls().size(), 1u);
}

TEST_F(HapticsManagerTest, TheHoseEndIsFeltOncePerReach) {
    // Lengths fed one a frame against a reach of 10; the reach is felt again only after the hose has
    // come back to 9.5 or less.
    struct Case {
        const char* name;
        std::vector<float> lengths;
        std::size_t reaches;
    };
    // A length of exactly 10 does not count as a reach; it has to be exceeded. In the jitter row
    // the lowest dip is 9.7, above the 9.5 release point, so the later peaks stay silent. In the
    // last row 9.5 and 8.0 each release the hose, so 10.5, 10.5 and 10.2 are all felt.
    const Case cases[] = {
        {"never at the end", {2.0f, 6.0f, 9.9f, 10.0f, 8.0f}, 0},
        {"held at the end", {9.0f, 10.2f, 10.4f, 10.3f, 10.6f, 10.1f, 10.5f}, 1},
        {"jittering about the end", {10.1f, 9.98f, 10.05f, 9.7f, 10.2f, 9.9f, 10.3f}, 1},
        {"back and out again", {10.5f, 9.5f, 10.5f, 8.0f, 10.2f}, 3},
    };
    for (const Case& c : cases) {
        engine::Statics::ResetAll();
        // This flag belongs to the component and survives ResetAll. The held row ends at 10.5 with
        // it set, and without clearing it the jitter row would miss its first reach and count 0.
        haptics->hoseAtFullReach = false;
        for (float length : c.lengths) {
            haptics->FeelHoseLength(length, 10.0f);
            t.Frame(0.05f);
        }
        EXPECT_EQ(Haptics::calls().size(), c.reaches) << c.name;
        for (const engine::HapticCall& call : Haptics::calls()) EXPECT_EQ(call.preset, HapticPreset::Warning) << c.name;
    }
}

TEST_F(HapticsManagerTest, AVibrationWithHapticsOffPlaysNothingAndEndsAtOnce) {
    HapticsManager::hapticsEnabled = false;
    engine::RoutineHandle h = haptics->StartRoutine(haptics->TriggerVibration(0.1f, 3, HapticPreset::HeavyImpact));
    // The routine is over before a single frame has run, so a caller waiting on it is not held up.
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
    // With a pause of 0.1 s and frames of 0.05 s, the second haptic falls on frame 2 and the third
    // on frame 4. The routine then waits one more pause and ends on frame 6, which is why it still
    // runs on frame 5 with all three played.
    const Expected afterFrame[] = {{1, true}, {2, true}, {2, true}, {3, true}, {3, true}, {3, false}};
    // The first haptic plays inside StartRoutine, before any frame.
    ASSERT_EQ(Haptics::calls().size(), 1u);
    for (std::size_t i = 0; i < std::size(afterFrame); ++i) {
        t.Frame(0.05f);
        EXPECT_EQ(Haptics::calls().size(), afterFrame[i].calls) << "after frame " << i + 1;
        EXPECT_EQ(haptics->IsRoutineRunning(h), afterFrame[i].running) << "after frame " << i + 1;
    }
    for (const engine::HapticCall& call : Haptics::calls()) {
        EXPECT_EQ(call.kind, HapticCallKind::Preset);
        EXPECT_EQ(call.preset, HapticPreset::MediumImpact);
        // Unlike the presets from TriggerHaptic, these ask for neither the vibrate fallback nor
        // gamepad rumble.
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
        // A growing recorder marks the frames that tapped. The timer stands at 0.4 after two
        // frames without a tap and taps on the third; it then restarts, so frames 6 and 9 follow
        // and frame 10 begins a new count.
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

TEST_F(HapticsManagerTest, TheSandTapNeedsBothOfItsSwitchesAndTheVibrationSwitch) {
    struct Case {
        bool sand, build, patterns;
        std::size_t taps;  // over ten frames of 0.2 s
    };
    const Case cases[] = {
        {true, true, true, 3},   {true, false, true, 0}, {false, true, true, 0},
        {false, false, true, 0}, {true, true, false, 0},
    };
    for (const Case& c : cases) {
        engine::Statics::ResetAll();
        // The timer is not static. The first row leaves 0.2 on it from its tenth frame, which
        // would break the zero check in the rows after it.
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
        // The conditional yields a reference to the chosen switch, so one assignment serves both
        // the component's field and the static one.
        auto sw = [&](bool on) {
            (buildSwitch ? haptics->buildHapticsEnabled : HapticsManager::continuousSandHapticEnabled) = on;
        };
        engine::Statics::ResetAll();
        haptics->sandHapticTimer = 0.0f;
        HapticsManager::continuousSandHapticEnabled = true;
        haptics->buildHapticsEnabled = true;
        // Two frames bring the timer to 0.4, one frame short of a tap.
        t.Frame(0.2f);
        t.Frame(0.2f);
        ASSERT_NEAR(haptics->sandHapticTimer, 0.4f, 1e-6f);
        sw(false);
        // One second passes with the switch off; had it been counted, a tap would have come.
        for (int i = 0; i < 5; ++i) t.Frame(0.2f);
        EXPECT_NEAR(haptics->sandHapticTimer, 0.4f, 1e-6f);
        EXPECT_TRUE(Haptics::calls().empty());
        sw(true);
        // 0.4 held plus 0.2 makes 0.6, enough for the tap. The timer then goes to zero.
        t.Frame(0.2f);
        EXPECT_EQ(Haptics::calls().size(), 1u) << "the held time counts toward the next tap";
        EXPECT_FLOAT_EQ(haptics->sandHapticTimer, 0.0f);
    }
}

}  // namespace
