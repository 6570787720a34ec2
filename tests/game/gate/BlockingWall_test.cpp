/*
 * Checks what follows when a wall is switched on or off: its collider changes at once, while the
 * sign's alpha fades over the frames after. The tests spawn the kit's wall, switch it by a call or
 * by its starting state and, where a fade or clip matters, step the world in 0.05 s frames,
 * reading the sign and the renderer's property block.
 */
#include "game/flow/BlockingWall.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/gate/GateKit.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using gate_test::WallKit;

constexpr float kStep = 0.05f;

class WallTest : public ::testing::Test {
protected:
    float Alpha() const { return w.sign->color.a; }

    testkit::TestWorld t;
    // Built on t.world, so t has to stay declared above it.
    WallKit w{t.world};
};

TEST_F(WallTest, SwitchingOffFiresOpenDropsTheColliderAtOnceAndFadesTheSignOut) {
    // Starting at 0.4 shows that the fade scales from the sign's own alpha: 0.4, 0.32, 0.24, 0.16,
    // 0.08, 0.
    w.sign->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.4f);
    t.world.Spawn(*w.root);
    t.Frame(kStep);
    ASSERT_TRUE(w.wall->WallActive());
    ASSERT_TRUE(w.box->enabled());
    w.wall->SwitchWallActive(false);
    EXPECT_FALSE(w.wall->WallActive());
    EXPECT_FALSE(w.box->enabled());
    EXPECT_TRUE(w.animator->FlagRaised("Open"));
    float last = Alpha();
    EXPECT_FLOAT_EQ(last, 0.4f);
    bool between = false;
    for (int i = 0; i < 8; ++i) {
        t.Frame(kStep);
        EXPECT_LE(Alpha(), last) << "frame " << i;
        // After the one-frame wait the fade moves 0.05 s of its 0.25 s a frame: a fifth of the way.
        EXPECT_NEAR(Alpha(), 0.4f * std::max(0.0f, 1.0f - 0.2f * static_cast<float>(i)), 1e-5f) << "frame " << i;
        between = between || (Alpha() > 0.0f && Alpha() < 0.4f);
        last = Alpha();
    }
    EXPECT_TRUE(between) << "a fade, not a jump";
    EXPECT_EQ(Alpha(), 0.0f) << "the last step lands on the goal";
    EXPECT_EQ(w.sign->color.r, 1.0f);
}

TEST_F(WallTest, ANewSwitchStopsTheRunningFadeAndStartsFromTheSignsAlpha) {
    t.world.Spawn(*w.root);
    t.Frame(kStep);
    w.wall->SwitchWallActive(false);
    t.Frame(kStep);
    t.Frame(kStep);
    t.Frame(kStep);
    // One frame of waiting and two fifths of the fade leave the alpha near 0.6.
    const float midway = Alpha();
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 1.0f);
    w.wall->SwitchWallActive(true);
    EXPECT_TRUE(w.box->enabled());
    t.Frame(kStep);
    EXPECT_FLOAT_EQ(Alpha(), midway) << "no jump back to where the old fade began";
    for (int i = 0; i < 8; ++i) t.Frame(kStep);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "the old fade did not carry on";
}

TEST(WallEnableTest, OnlyAWallThatDoesNotStartActiveSwitchesOffWhenEnabled) {
    for (const bool startsActive : {true, false}) {
        auto world = std::make_unique<testkit::TestWorld>();
        WallKit w{world->world};
        w.wall->startsActive = startsActive;
        // The opposite of the expected state, so the result has to come from enabling the wall and
        // not from the value it already held.
        w.wall->wallActive = !startsActive;
        world->world.Spawn(*w.root);
        EXPECT_EQ(w.wall->WallActive(), startsActive) << startsActive;
        EXPECT_EQ(w.box->enabled(), startsActive) << startsActive;
        for (int i = 0; i < 10; ++i) world->Frame(kStep);
        EXPECT_EQ(w.sign->color.a, startsActive ? 1.0f : 0.0f) << startsActive;
    }
}

TEST_F(WallTest, TheShaderFollowsTheOpeningTheClipKeys) {
    t.world.Spawn(*w.root);
    // A foreign value in the block shows whether the wall adds its own value or replaces the whole
    // block.
    engine::PropertyBlock other;
    other.SetFloat("_Tint", 0.5f);
    w.renderer->SetOverrideBlock(other);
    t.Frame(kStep);
    EXPECT_EQ(w.renderer->propertyBlock().GetFloat("_OpenValue", -1.0f), 0.0f);
    w.wall->SwitchWallActivate();
    // The clip runs from 0 to 1 in one second, so the value is near 0.5 here; the wide bounds
    // leave room for the frame that starts the clip.
    t.Seconds(0.5);
    const float midway = w.renderer->propertyBlock().GetFloat("_OpenValue", -1.0f);
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.8f);
    t.Seconds(1.0);
    EXPECT_FLOAT_EQ(w.renderer->propertyBlock().GetFloat("_OpenValue", -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(w.renderer->propertyBlock().GetFloat("_Tint", -1.0f), 0.5f) << "other values are kept";
}

TEST_F(WallTest, TheIntFormForAnimationEventsSwitchesOff) {
    t.world.Spawn(*w.root);
    w.wall->SwitchWallDeactivate(7);
    EXPECT_FALSE(w.wall->WallActive());
    EXPECT_FALSE(w.box->enabled());
    w.wall->SwitchWallActivate();
    EXPECT_TRUE(w.wall->WallActive());
    EXPECT_TRUE(w.box->enabled());
}

}  // namespace
