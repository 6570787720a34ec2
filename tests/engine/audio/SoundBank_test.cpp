/*
 * Checks the game's built-in sounds by measuring their samples; nothing is played. One table lists
 * a bank's clips with name, length and whether they loop, and tests walk it over a bank that is
 * built once and shared. Peak and root mean square serve as measures of loudness, the ends of
 * one-shots and the joins of loops are tested for clicks, and a second build must match the first.
 * The last tests tie the one-shots to the ids the game uses and hold the gate sounds to their pace
 * and loudness.
 */
#include "content/SoundBank.hpp"

#include "game/feedback/AudioManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

using engine::AudioClipPtr;

// The pointer to member lets one table reach the clips of any bank, the shared one as well as a
// second build.
struct Expected {
    AudioClipPtr content::SoundBank::*clip;
    const char* name;
    double seconds;
    bool loop;
};
// The size of all() is compared with this table, so a clip added there needs a row here as well.
const Expected kClips[] = {
    {&content::SoundBank::gemPickup, "GemPickup", 0.3, false},
    {&content::SoundBank::treasurePickup, "TreasurePickup", 0.6, false},
    {&content::SoundBank::vacuumPickup, "VacuumPickup", 0.25, false},
    {&content::SoundBank::vacuumDrop, "VacuumDrop", 0.25, false},
    {&content::SoundBank::gateCharge, "GateCharge", 0.09, false},
    {&content::SoundBank::gateOpening, "GateOpening", 0.9, false},
    {&content::SoundBank::airSuction, "AirSuctionLoop", 1.0, true},
    {&content::SoundBank::sandSuction, "SandSuctionLoop", 1.0, true},
    {&content::SoundBank::music, "MusicLoop", 4.0, true},
};

const content::SoundBank& Bank() {
    // Built on the first call and kept for the whole run, so the tests share one bank.
    static const content::SoundBank bank = content::SoundBank::Build();
    return bank;
}

// Measures loudness over the whole clip, where a peak may be a single sample. It needs at least
// one sample: with none, 0 / 0 is NaN and the comparisons made with it fail.
double RootMeanSquare(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

enum class Difference { Step, Bend };

// The share of the clip's inner first (Step) or second (Bend) differences at least as large as the one
// across the join from the last sample to the first.
double ShareAtLeastAsSharpAsTheJoin(const std::vector<float>& s, Difference kind) {
    // For {0, 0.1, 0.2, 0.3} the join steps by 0.3 and the inner steps are 0.1, so the Step share
    // is 0. For {0, 1, 0, -1} the join steps by 1 like the inner ones, and the share is 1.
    const std::size_t n = s.size();
    auto at = [&](std::size_t i) { return static_cast<double>(s[i % n]); };
    // Adding n before taking 1 keeps the unsigned index from running below zero at i = 0; at()
    // then brings it back into range.
    auto sharpness = [&](std::size_t i) {  // the difference centred on sample i (Bend) or leaving it (Step)
        return kind == Difference::Step ? std::fabs(at(i + 1) - at(i))
                                        : std::fabs(at(i + n - 1) - 2.0 * at(i) + at(i + 1));
    };
    // One step crosses the join, but two bends do, centred on the last and on the first sample;
    // the sharper of the two counts.
    const double join = kind == Difference::Step ? sharpness(n - 1) : std::max(sharpness(n - 1), sharpness(0));
    std::size_t asSharp = 0, inner = 0;
    // From 1 to n - 2 neither kind of difference reads across the join, so it is weighed against
    // the clip's inside alone. With fewer than three samples there would be nothing to compare.
    for (std::size_t i = 1; i + 1 < n; ++i, ++inner)
        if (sharpness(i) >= join) ++asSharp;
    return static_cast<double>(asSharp) / static_cast<double>(inner);
}

TEST(SoundBankTest, EveryClipHasItsLengthAndRate) {
    EXPECT_EQ(Bank().all().size(), std::size(kClips));
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        const AudioClipPtr& clip = Bank().*e.clip;
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->sampleRate(), content::kSoundSampleRate);
        // A clip holds whole samples, so its length may be off by up to one of them.
        EXPECT_NEAR(clip->length(), e.seconds, 1.0 / content::kSoundSampleRate);
    }
}

TEST(SoundBankTest, EveryClipIsAudibleAndInRange) {
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        const std::vector<float>& s = (Bank().*e.clip)->samples();
        float peak = 0.0f;
        for (float v : s) {
            // The peak alone would not show a NaN: std::max(peak, NaN) returns peak, because the
            // comparison is false.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        // The music is meant to sit under the effects.
        EXPECT_GT(peak, e.clip == &content::SoundBank::music ? 0.2f : 0.3f);
        EXPECT_GT(RootMeanSquare(s), e.clip == &content::SoundBank::music ? 0.015 : 0.03);
    }
}

double Peak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(SoundBankTest, TheMusicSitsUnderEveryPickupTheGamePlaysAtTheGlobalVolume) {
    const std::vector<float>& music = Bank().music->samples();
    for (const AudioClipPtr& effect : {Bank().gemPickup, Bank().treasurePickup}) {
        SCOPED_TRACE(effect->name());
        // The music itself has to peak above 0.2, so together the two rules put these pickups
        // above 0.4.
        EXPECT_LT(Peak(music), 0.5 * Peak(effect->samples()));
        EXPECT_LT(RootMeanSquare(music), RootMeanSquare(effect->samples()));
    }
}

TEST(SoundBankTest, OneShotsStartAndEndAtSilence) {
    for (const Expected& e : kClips) {
        if (e.loop) continue;
        SCOPED_TRACE(e.name);
        const std::vector<float>& s = (Bank().*e.clip)->samples();
        // A clip that began or ended away from zero would jump against the silence around it and
        // be heard as a click.
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST(SoundBankTest, LoopsJoinAsSmoothlyAsTheyRun) {
    for (const Expected& e : kClips) {
        if (!e.loop) continue;
        SCOPED_TRACE(e.name);
        const std::vector<float>& s = (Bank().*e.clip)->samples();
        // Read round the loop, the join must be an ordinary step and an ordinary bend: a jump or a kink
        // sharper than ninety-nine in a hundred of the clip's own is heard as a click.
        EXPECT_GT(ShareAtLeastAsSharpAsTheJoin(s, Difference::Step), 0.01);
        EXPECT_GT(ShareAtLeastAsSharpAsTheJoin(s, Difference::Bend), 0.01);
    }
}

TEST(SoundBankTest, BuildingTwiceGivesTheSameSamples) {
    const content::SoundBank again = content::SoundBank::Build();
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        // The samples are compared exactly, so a build may not depend on the clock or on state
        // left over from an earlier build.
        EXPECT_EQ((again.*e.clip)->samples(), (Bank().*e.clip)->samples());
    }
}

TEST(SoundBankTest, TheLevelFanfareIsAOneShotThatStandsOverTheMusic) {
    // The fanfare is made apart from the bank and has no row in the table, so the checks of
    // length, range and quiet ends are repeated for it here.
    const AudioClipPtr fanfare = content::MakeLevelFanfare();
    ASSERT_NE(fanfare, nullptr);
    EXPECT_EQ(fanfare->name(), "LevelFanfare");
    EXPECT_EQ(fanfare->sampleRate(), content::kSoundSampleRate);
    EXPECT_NEAR(fanfare->length(), 1.2, 1.0 / content::kSoundSampleRate);
    const std::vector<float>& s = fanfare->samples();
    for (float v : s) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(Peak(s), 1.0);
    EXPECT_GT(Peak(s), 2.0 * Peak(Bank().music->samples()));
    EXPECT_GT(RootMeanSquare(s), 0.03);
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
    EXPECT_EQ(content::MakeLevelFanfare()->samples(), s);
}

}  // namespace

TEST(SoundBankTest, TheOneShotsStandAtTheAudioManagersClipIds) {
    // The vector is indexed by the game's ids, so its order matters: reordering either the list or
    // the ids alone would put a wrong sound behind an id.
    const std::vector<AudioClipPtr> clips = Bank().oneShots();
    struct Case {
        game::AudioClips_NonLoopable id;
        const char* name;
    };
    const Case cases[] = {{game::GEM_PICKUP, "GemPickup"},       {game::TREASURE_PICKUP, "TreasurePickup"},
                          {game::VACUUM_PICKUP, "VacuumPickup"}, {game::VACUUM_DROP, "VacuumDrop"},
                          {game::GATE_CHARGE, "GateCharge"},     {game::GATE_OPENING, "GateOpening"}};
    // Checked first, so that a missing entry ends the test before the ids are used as indices.
    ASSERT_EQ(clips.size(), std::size(cases));
    for (const Case& c : cases) {
        ASSERT_NE(clips[static_cast<std::size_t>(c.id)], nullptr) << c.name;
        EXPECT_EQ(clips[static_cast<std::size_t>(c.id)]->name(), c.name);
    }
}

TEST(SoundBankTest, AGateTickIsShortEnoughForTenASecondAndTheOpeningStandsOverTheMusic) {
    // Charges come every tenth of a second: a tick must be over before the next one starts.
    EXPECT_LT(Bank().gateCharge->length(), 0.1);
    EXPECT_GT(Peak(Bank().gateOpening->samples()), 2.0 * Peak(Bank().music->samples()));
}
