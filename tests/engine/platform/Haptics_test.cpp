/*
 * Checks the record that Haptics keeps of its calls and the vibration patterns it derives from
 * them. The record is static, so the tests that read it begin with Statics::ResetAll; without
 * that, calls from an earlier test would shift the sizes and indices. The pattern tests need no
 * reset, because they fill in a HapticCall by hand and pass it straight to PatternOf.
 */
#include "engine/platform/Haptics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Statics.hpp"

namespace engine {
namespace {

TEST(HapticsTest, RecordsEveryCallWithItsArgumentsInOrder) {
    Statics::ResetAll();
    // The two presets get opposite flags and different controller ids, so swapped arguments or
    // fields copied from the wrong call would show.
    Haptics::PlayPreset(HapticPreset::Success, true, false, -1);
    Haptics::PlayTransient(0.5f, 0.25f, true, 2);
    Haptics::PlayPreset(HapticPreset::HeavyImpact, false, true, 1);

    const std::vector<HapticCall>& calls = Haptics::calls();
    // An assertion rather than an expectation, because the lines below index into the record and
    // must not run if it is shorter.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, HapticCallKind::Preset);
    EXPECT_EQ(calls[0].index, 0u);
    EXPECT_EQ(calls[0].preset, HapticPreset::Success);
    EXPECT_TRUE(calls[0].fallbackToVibrate);
    EXPECT_FALSE(calls[0].gamepadRumble);
    EXPECT_EQ(calls[0].controllerId, -1);

    EXPECT_EQ(calls[1].kind, HapticCallKind::Transient);
    EXPECT_EQ(calls[1].index, 1u);
    EXPECT_EQ(calls[1].intensity, 0.5f);
    EXPECT_EQ(calls[1].sharpness, 0.25f);
    EXPECT_TRUE(calls[1].gamepadRumble);
    EXPECT_EQ(calls[1].controllerId, 2);

    EXPECT_EQ(calls[2].index, 2u);
    EXPECT_EQ(calls[2].preset, HapticPreset::HeavyImpact);
    EXPECT_FALSE(calls[2].fallbackToVibrate);
    EXPECT_TRUE(calls[2].gamepadRumble);
    EXPECT_EQ(calls[2].controllerId, 1);
}

// None is in the list as well: it is recorded like the others, although its pattern is empty.
TEST(HapticsTest, EveryPresetIsRecordedAsAsked) {
    Statics::ResetAll();
    const HapticPreset presets[] = {HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
                                    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
                                    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact,
                                    HapticPreset::None};
    for (HapticPreset p : presets) Haptics::PlayPreset(p, false, false, 0);
    ASSERT_EQ(Haptics::calls().size(), std::size(presets));
    for (std::size_t i = 0; i < std::size(presets); ++i) EXPECT_EQ(Haptics::calls()[i].preset, presets[i]);
}

TEST(HapticsTest, TransientStrengthsAreClampedToUnit) {
    struct Case {
        float intensity, sharpness;
        float expectedIntensity, expectedSharpness;
    };
    // The second row leaves the range on both sides, so 1.5 becomes 1 and -0.2 becomes 0. NaN
    // compares false with any limit and could slip through a plain clamp; it must become 0, and
    // the valid sharpness beside it must stay 0.7.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 1.0f},
        {1.5f, -0.2f, 1.0f, 0.0f},
        {std::nanf(""), 0.7f, 0.0f, 0.7f},
    };
    Statics::ResetAll();
    for (const Case& c : cases) Haptics::PlayTransient(c.intensity, c.sharpness, false, 0);
    ASSERT_EQ(Haptics::calls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Haptics::calls()[i].intensity, cases[i].expectedIntensity) << i;
        EXPECT_EQ(Haptics::calls()[i].sharpness, cases[i].expectedSharpness) << i;
    }
}

TEST(HapticsTest, TheRecordEmptiesWithTheStatics) {
    Statics::ResetAll();
    Haptics::PlayTransient(1.0f, 1.0f, false, 0);
    ASSERT_EQ(Haptics::calls().size(), 1u);
    Statics::ResetAll();
    EXPECT_TRUE(Haptics::calls().empty());
    Haptics::PlayPreset(HapticPreset::Warning, false, false, 0);
    // Numbering starts again at 0 after a reset; it does not go on from the calls that were
    // dropped.
    EXPECT_EQ(Haptics::calls().front().index, 0u);
}

TEST(HapticsTest, EveryPresetButNoneHasABuzzAndEventsOfDifferentWeightFeelDifferent) {
    const HapticPreset presets[] = {HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
                                    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
                                    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact};
    // Only the preset is set and the kind keeps its default, so these checks rely on a default
    // call being read as a preset.
    auto of = [](HapticPreset p) {
        HapticCall call;
        call.preset = p;
        return Haptics::PatternOf(call);
    };
    for (HapticPreset p : presets) {
        const VibratePattern pattern = of(p);
        EXPECT_GT(pattern.count, 0) << static_cast<int>(p);
        EXPECT_LE(pattern.count, VibratePattern::kMaxSteps) << static_cast<int>(p);
        // On and off alternate from an "on": an even count would end on a pause that does nothing.
        EXPECT_EQ(pattern.count % 2, 1) << static_cast<int>(p);
        // Steps alternate between on and off, so a zero would be a buzz or a pause that does not
        // happen. The limit check above also matters here, since this loop reads as many steps as
        // count says.
        for (int i = 0; i < pattern.count; ++i) EXPECT_GT(pattern.steps[i], 0) << static_cast<int>(p);
    }
    EXPECT_EQ(of(HapticPreset::None).count, 0);
    EXPECT_LT(of(HapticPreset::LightImpact).total(), of(HapticPreset::HeavyImpact).total());
    const VibratePattern success = of(HapticPreset::Success), warning = of(HapticPreset::Warning);
    // The four-iterator form of std::equal also compares lengths, so patterns with different step
    // counts differ even if one begins like the other.
    EXPECT_FALSE(std::equal(success.steps, success.steps + success.count, warning.steps, warning.steps + warning.count));
}

// The expected lengths lie on a straight line, 10 + 30 * intensity: 0.5 gives 10 + 15 = 25 ms.
// Even a tap of strength 0 lasts 10 ms, and a tap is a single "on" step with no pause.
TEST(HapticsTest, ATapBuzzesLongerTheStrongerItIs) {
    struct Case {
        float intensity;
        int ms;
    };
    for (const Case c : {Case{0.0f, 10}, Case{0.5f, 25}, Case{1.0f, 40}}) {
        HapticCall call;
        call.kind = HapticCallKind::Transient;
        call.intensity = c.intensity;
        const VibratePattern pattern = Haptics::PatternOf(call);
        ASSERT_EQ(pattern.count, 1) << c.intensity;
        EXPECT_EQ(pattern.steps[0], c.ms) << c.intensity;
    }
}

}  // namespace
}  // namespace engine
