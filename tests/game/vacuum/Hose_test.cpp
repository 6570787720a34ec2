// The carried hose: pay-out and reel-in, the over-stretch rule, trigger volumes and suction spheres.
#include <gtest/gtest.h>

#include "content/Tuning.hpp"
#include "tests/testkit/Layout.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/rope/RopeFixedUpdater.hpp"
#include "game/flow/GameManager.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/FollowRope.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/testkit/TestKit.hpp"

using game::RopeLengthChecker;

namespace {

TEST(HoseRegulationTest, RestLengthFollowsTheRealLength) {
    struct Case {
        float current, rest, reach, expected;
    };
    const float dt = 1.0f / 70;
    const Case cases[] = {
        {5.0f, 4.0f, 20.0f, 4.0f - 30.0f * dt},  // ratio 1.25: reel in
        {7.0f, 4.0f, 20.0f, 4.0f + dt},          // ratio 1.75: pay out
        {1.2f, 1.1f, 20.0f, 1.0f},               // never below 1
        {30.0f, 25.0f, 20.0f, 20.0f},            // cut to the reach in one frame
        {80.0f, 25.0f, 20.0f, 25.0f + dt},       // paying out has no upper clamp
        {5.6f, 4.0f, 20.0f, 4.0f - 30.0f * dt},  // exactly 1.4 is not beyond it
        {5.8f, 4.0f, 20.0f, 4.0f + dt},          // ratio 1.45: already beyond 1.4, pays out
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RopeLengthChecker::RegulatedRestLength(c.current, c.rest, c.reach, dt), c.expected, 1e-5f)
            << c.current << "/" << c.rest;
}

TEST(HoseRegulationTest, OnAnOverStretchedHoseOnlyDragsWithinSixtyDegreesAreAllowed) {
    const glm::vec3 hose(0.0f, 0.0f, 1.0f);
    struct Case {
        float degrees;
        bool allowed;
    };
    const Case cases[] = {{0, true},   {45, true},   {59.5f, true}, {60.5f, false},
                          {90, false}, {-90, false}, {180, false},  {-50, true}};
    for (const auto& c : cases) {
        float r = glm::radians(c.degrees);
        EXPECT_EQ(RopeLengthChecker::DragAllowed(hose, {std::sin(r), 0.0f, std::cos(r)}), c.allowed) << c.degrees;
    }
}

TEST(FollowRopeTest, SpheresGrowInAndShrinkAwayInTheirLastSecond) {
    struct Case {
        float e, scale;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.25f}, {0.2f, 0.5f}, {1.5f, 0.5f},
                          {2.0f, 0.5f}, {2.5f, 0.25f}, {3.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(game::FollowRope::ScaleAt(c.e, 3.0f), c.scale, 1e-5f) << c.e;
    float previous = 0.5f;
    for (float e = 2.0f; e <= 3.0f; e += 0.05f) {
        float s = game::FollowRope::ScaleAt(e, 3.0f);
        EXPECT_LE(s, previous + 1e-6f);
        previous = s;
    }
}

TEST(FollowRopeTest, ASphereTravelsTheWholeHoseInThreeSeconds) {
    testkit::TestWorld t;
    engine::SceneObject& o = t.world.CreateObject("Sphere");
    auto& sphere = o.AddComponent<game::FollowRope>();
    t.world.Spawn(o);
    // Quarter-second frames add up exactly: 1.5 s is half way, 2.75 s is still on the hose.
    for (int i = 0; i < 6; ++i) t.Frame(0.25f);
    EXPECT_FLOAT_EQ(sphere.ropePosition, 0.5f);
    for (int i = 0; i < 5; ++i) t.Frame(0.25f);
    EXPECT_FLOAT_EQ(sphere.ropePosition, 2.75f / 3.0f);
    EXPECT_TRUE(o.activeOwn());
    t.Frame(0.25f);
    EXPECT_FLOAT_EQ(sphere.ropePosition, 1.0f);
    EXPECT_FALSE(o.activeOwn()) << "at the station after 3 s it frees itself";
}

// The game's world with field 0's hose carried by the player, as a pickup leaves it.
class CarriedHoseTest : public ::testing::Test {
protected:
    CarriedHoseTest() {
        t.BuildGame();
        t.Seconds(2.5);
        player = game::Player::instance;
        vacuum = player->vacuum.get();
        // Picked up at field 0's station, as walking into it does, and past the pay-out delay; the
        // player stands inside the station's volume, towards the sand, with room all round.
        player->transform().SetWorldPosition(testkit::OnGround(testkit::ShippedField(0).station) +
                                             glm::vec3(-2.0f, 0.0f, 2.0f));
        game::RopeAttacher* attacher = game::LevelManager::LevelAt(0)->ropeAttacher.get();
        attacher->OnOverlapBegin(*player->Get<engine::CapsuleCollider>());
        t.Seconds(0.8);
        hose = vacuum->ropeLengthChecker.get();
        vacuum->SetVacuumLength(0);
        station = hose->rope->endAttachment->worldPosition();
    }
    // The screen drag that heads along a ground direction (the camera looks along +z).
    static glm::vec2 DragAlong(glm::vec3 direction) {
        glm::vec3 d = glm::normalize(glm::vec3(direction.x, 0.0f, direction.z));
        return {d.x * 100.0f, d.z * 100.0f};
    }
    glm::vec3 AwayFromStation() const { return player->transform().worldPosition() - station; }
    float Distance() const {
        glm::vec3 d = AwayFromStation();
        return glm::length(glm::vec2(d.x, d.z));
    }
    int ActiveTriggers() const {
        int n = 0;
        for (engine::Transform* c : player->triggerParent->children()) n += c->sceneObject().activeOwn() ? 1 : 0;
        return n;
    }

    testkit::TestWorld t;
    game::Player* player = nullptr;
    game::VacuumManager* vacuum = nullptr;
    RopeLengthChecker* hose = nullptr;
    glm::vec3 station{0.0f};
    const glm::vec2 origin{540.0f, 700.0f};
};

TEST_F(CarriedHoseTest, PulledTheHosePaysOutAndPastItsReachOnlyTheWayBackIsOpen) {
    ASSERT_FLOAT_EQ(RopeLengthChecker::maxDistance, 10.0f);
    float rest = hose->rope->restLength();
    t.FingerDown(0, origin);
    t.FingerMove(0, origin + DragAlong(AwayFromStation()));
    t.Seconds(0.5);
    EXPECT_GT(hose->rope->restLength(), rest) << "pulled beyond 1.4 times its rest length, it pays out";
    t.Seconds(4.0);
    EXPECT_FALSE(hose->playerAbleToMove);
    EXPECT_LT(Distance(), RopeLengthChecker::maxDistance + 1.0f) << "the character cannot run on past the reach";
    engine::PropertyBlock block;
    hose->ropeRenderer->GetOverrideBlock(block);
    EXPECT_EQ(block.GetColor("_TintFresnel"), glm::vec4(1, 0, 0, 0)) << "the hose flashes";

    // Sideways is refused too; back towards the station (within 60 degrees of the hose) is open.
    glm::vec3 away = AwayFromStation();
    glm::vec3 side(-away.z, 0.0f, away.x);
    glm::vec3 before = player->transform().worldPosition();
    t.FingerMove(0, origin + DragAlong(side));
    t.Seconds(0.5);
    EXPECT_FALSE(hose->playerAbleToMove);
    EXPECT_LT(glm::distance(player->transform().worldPosition(), before), 0.5f);
    glm::vec3 back = -away + side * 0.5f;  // about 27 degrees off the way back
    t.FingerMove(0, origin + DragAlong(back));
    t.Seconds(1.0);
    EXPECT_TRUE(hose->playerAbleToMove);
    EXPECT_LT(Distance(), RopeLengthChecker::maxDistance - 1.0f) << "it ran back";
    t.FingerUp(0);
}

// Vibrations of the hose's end since the world was built.
std::size_t ReachVibrations() {
    std::size_t n = 0;
    for (const engine::HapticCall& call : engine::Haptics::calls())
        if (call.kind == engine::HapticCallKind::Preset &&
            call.preset == game::HapticsManager::PresetOf(game::HapticsManager::HOSE_FULL_REACH))
            ++n;
    return n;
}

TEST_F(CarriedHoseTest, EachReachOfTheHosesEndIsFeltOnceAndNotAtAllWithVibrationOff) {
    ASSERT_EQ(ReachVibrations(), 0u);
    const glm::vec3 out = AwayFromStation();
    t.FingerDown(0, origin);
    t.FingerMove(0, origin + DragAlong(out));
    t.Seconds(4.5);
    ASSERT_FALSE(hose->playerAbleToMove) << "held at the end, pushing on";
    EXPECT_EQ(ReachVibrations(), 1u);
    t.FingerMove(0, origin + DragAlong(-out));
    t.Seconds(1.5);
    ASSERT_LT(Distance(), RopeLengthChecker::maxDistance - 1.0f);
    EXPECT_EQ(ReachVibrations(), 1u) << "coming back is not felt";
    t.FingerMove(0, origin + DragAlong(out));
    t.Seconds(3.0);
    EXPECT_EQ(ReachVibrations(), 2u) << "a second reach";
    t.FingerMove(0, origin + DragAlong(-out));
    t.Seconds(1.5);
    game::HapticsManager::hapticsEnabled = false;
    t.FingerMove(0, origin + DragAlong(out));
    t.Seconds(3.0);
    ASSERT_FALSE(hose->playerAbleToMove);
    EXPECT_EQ(ReachVibrations(), 2u) << "with vibration off";
    t.FingerUp(0);
}

TEST_F(CarriedHoseTest, SlackTheHoseReelsInButNeverBelowOneOrAboveTheReach) {
    // Walk to the station and stand: the hose reels in to where its real length is 1.4 times the rest
    // length, or to 1.
    t.FingerDown(0, origin);
    t.FingerMove(0, origin + DragAlong(-AwayFromStation()));
    t.FramesUntil([&] { return Distance() < 1.0f; }, 400);
    t.FingerUp(0);
    t.Seconds(2.0);
    float rest = hose->rope->restLength();
    EXPECT_GE(rest, 1.0f - 1e-4f);
    EXPECT_LE(rest, RopeLengthChecker::maxDistance);
    EXPECT_LE(hose->rope->CurrentLength() / rest, 1.4f + 0.05f);
    // A rest length above a lowered reach is cut to it at once.
    hose->cursor->ChangeLength(30.0f);
    RopeLengthChecker::maxDistance = 12.0f;
    t.Frames(1);
    EXPECT_NEAR(hose->rope->restLength(), 12.0f, 1e-3f);
}

TEST_F(CarriedHoseTest, ThereIsOneTriggerVolumePerWholeUnitOfHose) {
    t.FingerDown(0, origin);
    t.FingerMove(0, origin + DragAlong(AwayFromStation()));
    for (int i = 0; i < 6; ++i) {
        t.Seconds(0.4);
        int units = static_cast<int>(hose->SmoothedLength());
        EXPECT_EQ(game::Player::RopeLenght(), units);
        EXPECT_EQ(ActiveTriggers(), std::min(units, static_cast<int>(player->triggerParent->childCount())));
    }
    // The active volumes sit along the path, the first at the character's end.
    engine::Transform* first = player->triggerParent->GetChild(0);
    EXPECT_LT(glm::distance(first->worldPosition(), hose->PathWorldPosition(0.0f)), 1e-3f);
    t.FingerUp(0);
}

// Asked for many places at once, the path gives what it gives one place at a time, bit for bit.
TEST_F(CarriedHoseTest, PathPositionsTogetherAreThePositionsOneByOne) {
    t.FingerDown(0, origin);
    t.FingerMove(0, origin + DragAlong(AwayFromStation()));
    t.Seconds(1.0);
    const float mus[] = {0.0f, 0.1f, 0.33f, 0.5f, 0.9f, 1.0f, -0.5f, 1.5f};
    glm::vec3 together[std::size(mus)];
    hose->PathWorldPositions(mus, std::size(mus), together);
    for (std::size_t i = 0; i < std::size(mus); ++i) EXPECT_EQ(together[i], hose->PathWorldPosition(mus[i])) << mus[i];
    EXPECT_NE(together[0], together[5]) << "the hose has a length";
    t.FingerUp(0);
}

TEST_F(CarriedHoseTest, TriggersFollowTheWholeUnitLengthBothWays) {
    game::Player::SetRopeLenght(7);
    EXPECT_EQ(ActiveTriggers(), 7);
    game::Player::SetRopeLenght(8);
    EXPECT_TRUE(player->triggerParent->GetChild(7)->sceneObject().activeOwn());
    game::Player::SetRopeLenght(7);
    EXPECT_FALSE(player->triggerParent->GetChild(7)->sceneObject().activeOwn());
    EXPECT_EQ(ActiveTriggers(), 7);
}

TEST_F(CarriedHoseTest, WhileAbsorbingSpheresAreReleasedAndTravelTheHose) {
    // Off the sand, so nothing but this test switches the absorbing on and off.
    player->transform().SetWorldPosition(testkit::OnGround(testkit::ShippedField(0).station) +
                                         glm::vec3(-2.0f, 0.0f, -3.0f));
    t.Seconds(0.5);
    game::Player::SetIsAbsorbing(false);
    t.Seconds(3.5);
    player->sphereRythm = 0.1f;
    std::size_t authored = player->sphereParent->childCount();
    game::Player::SetIsAbsorbing(true);
    t.Seconds(1.05);
    int active = 0;
    for (engine::Transform* c : player->sphereParent->children()) active += c->sceneObject().activeOwn() ? 1 : 0;
    EXPECT_NEAR(active, 11, 1);
    auto* sphere = player->sphereParent->GetChild(0)->sceneObject().Get<game::FollowRope>();
    EXPECT_NEAR(sphere->ropePosition, sphere->eTime / sphere->time, 1e-5f);
    EXPECT_LT(glm::distance(sphere->transform().worldPosition(), hose->PathWorldPosition(sphere->ropePosition)), 1e-3f);
    t.Seconds(2.5);
    EXPECT_GT(player->sphereParent->childCount(), authored) << "with every sphere busy, child 0 is cloned";
    game::Player::SetIsAbsorbing(false);
    t.Seconds(3.5);
    for (engine::Transform* c : player->sphereParent->children()) EXPECT_FALSE(c->sceneObject().activeOwn());
}

}  // namespace

namespace {

TEST_F(CarriedHoseTest, AStopWithoutAPulseLeavesTheSphereMaterialsAlone) {
    ASSERT_FALSE(player->sphereRenderers.empty());
    engine::Renderer* sphere = player->sphereRenderers.front().get();
    engine::PropertyBlock block;
    block.SetFloat("_FresnelPower", 1.25f);
    sphere->SetOverrideBlock(block);
    player->StopSphereStretchFeedback();
    EXPECT_FLOAT_EQ(sphere->propertyBlock().GetFloat("_FresnelPower"), 1.25f);
    // A pulse runs about 25 frames a phase and ends red; a stop during one restores the rest values.
    player->StartSphereStretchFeedback();
    t.Frames(10);
    EXPECT_EQ(sphere->propertyBlock().GetColor("_TintFresnel"), glm::vec4(1, 0, 0, 0));
    EXPECT_LT(sphere->propertyBlock().GetFloat("_FresnelPower"), 3.12f);
    player->StopSphereStretchFeedback();
    EXPECT_FLOAT_EQ(sphere->propertyBlock().GetFloat("_FresnelPower"), 3.12f);
    EXPECT_EQ(sphere->propertyBlock().GetColor("_TintFresnel"), glm::vec4(1, 1, 1, 0));
    player->StartSphereStretchFeedback();
    t.Seconds(1.5);
    EXPECT_EQ(sphere->propertyBlock().GetColor("_TintFresnel"), glm::vec4(1, 0, 0, 0)) << "a finished pulse stays red";
    // Its last write was at 0.48 s into the second phase.
    EXPECT_NEAR(sphere->propertyBlock().GetFloat("_FresnelPower"), 3.12f * 0.96f, 1e-3f);
}

}  // namespace
