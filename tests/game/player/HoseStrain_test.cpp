/*
 * Checks that the character's visible strain goes with the vibration felt when the hose reaches
 * its end. Both components sit on one object and get the same lengths against a limit of 10, so
 * their counts can be compared frame by frame. The first test covers when a strain starts and the
 * reduced motion setting, the second its shape and duration.
 */
#include "game/player/HoseStrain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Haptics.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/save/SaveKeys.hpp"
#include "tests/testkit/TestKit.hpp"

using game::HoseStrain;

namespace {

// One world a case: the haptics and the character's strain fed the same hose lengths, one a frame.
struct StrainRig {
    StrainRig() {
        engine::SceneObject& o = t.world.CreateObject("Player");
        haptics = &o.AddComponent<game::HapticsManager>();
        strain = &o.AddComponent<HoseStrain>();
        t.world.Spawn(o);
    }
    // Both components are fed before the frame runs, so their reactions fall on the same frame.
    // The 0.05 s passed here also counts towards a strain that this length starts.
    void Feel(float length) {
        haptics->FeelHoseLength(length, 10.0f);
        strain->FeelHoseLength(length, 10.0f);
        t.Frame(0.05f);
    }
    testkit::TestWorld t;
    game::HapticsManager* haptics = nullptr;
    HoseStrain* strain = nullptr;
};

TEST(HoseStrainTest, TheCharacterStrainsOncePerReachWithTheReachVibrationAndNeverWithReducedMotion) {
    struct Case {
        const char* name;
        std::vector<float> lengths;
        int reaches;
    };
    // The limit itself is not a reach: 10.0 gives none, 10.1 does. After a reach the hose must
    // come back some way before the next one counts. A return to 9.7 is too little, as the
    // jittering case shows, while 9.5 is enough in the last case.
    const Case cases[] = {
        {"never at the end", {2.0f, 6.0f, 9.9f, 10.0f, 8.0f}, 0},
        {"held at the end", {9.0f, 10.2f, 10.4f, 10.3f, 10.6f, 10.1f, 10.5f}, 1},
        {"jittering about the end", {10.1f, 9.98f, 10.05f, 9.7f, 10.2f, 9.9f, 10.3f}, 1},
        {"back and out again", {10.5f, 9.5f, 10.5f, 8.0f, 10.2f}, 3},
    };
    for (const bool reduced : {false, true}) {
        for (const Case& c : cases) {
            // A new rig for each case, because the expected vibration count is the total of the
            // haptics call list and so needs it to start empty.
            StrainRig rig;
            // The setting is written after the rig has spawned, so it must take effect without the
            // components being made again.
            rig.t.prefs.SetInt(game::SaveKeys::ReducedMotion, reduced ? 1 : 0);
            std::vector<int> strainsAt, vibrationsAt;
            for (float length : c.lengths) {
                rig.Feel(length);
                // Running totals are recorded after each frame, so equal lists mean equal timing
                // as well as equal counts.
                strainsAt.push_back(rig.strain->strainsPlayed());
                vibrationsAt.push_back(static_cast<int>(engine::Haptics::calls().size()));
            }
            const char* how = reduced ? " (reduced motion)" : "";
            EXPECT_EQ(vibrationsAt.back(), c.reaches) << c.name << how << ": the vibration says it either way";
            if (reduced)
                EXPECT_EQ(strainsAt.back(), 0) << c.name << how;
            else
                EXPECT_EQ(strainsAt, vibrationsAt) << c.name << ": each strain comes on the frame of its vibration";
        }
    }
}

TEST(HoseStrainTest, AStrainLeansAndShakesTheCharacterBrieflyThenLeavesItStill) {
    StrainRig rig;
    HoseStrain& strain = *rig.strain;
    EXPECT_FALSE(strain.isStraining());
    EXPECT_EQ(strain.lean(), 0.0f);
    rig.Feel(10.5f);
    ASSERT_TRUE(strain.isStraining());
    float mostLean = 0.0f, mostShake = 0.0f;
    int frames = 0;
    // Steps of 0.01 s sample the curve finely, though they can miss its exact peak, hence the
    // tenth of tolerance on the lean. The shake swings to both sides, so its size is taken. The
    // cap of 100 frames ends the loop if the strain never does.
    for (; strain.isStraining() && frames < 100; ++frames) {
        mostLean = std::max(mostLean, strain.lean());
        mostShake = std::max(mostShake, std::fabs(strain.shake()));
        rig.t.Frame(0.01f);
    }
    EXPECT_NEAR(mostLean, strain.leanDegrees, 0.1f * strain.leanDegrees);
    EXPECT_GT(mostShake, 0.5f * strain.shakeWidth);
    // The 0.05 s is the frame already spent inside Feel, before the counting began.
    EXPECT_NEAR(static_cast<float>(frames) * 0.01f + 0.05f, strain.seconds, 0.02f) << "a short strain";
    EXPECT_EQ(strain.lean(), 0.0f);
    EXPECT_EQ(strain.shake(), 0.0f);
    // Held at the end, it does not strain again.
    rig.Feel(10.6f);
    EXPECT_FALSE(strain.isStraining());
    EXPECT_EQ(strain.strainsPlayed(), 1);
}

}  // namespace
