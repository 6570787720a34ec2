// The character steered through fingers on the game's own world.
#include "game/player/Player.hpp"

#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/view/Camera.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/engine/rope/RopeTestKit.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// Works on the fully built game instead of a bare player, so touches pass through the real
// interface and camera. The pointers belong to the world, and the tests rely on the player
// instance staying the same throughout.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        t.BuildGame();
        t.Seconds(2.5);  // the cover is lifted and the HUD is in
        player = game::Player::instance;
        body = player->rbody.get();
    }
    float CameraYaw() { return engine::Camera::main(t.world)->transform().worldAngles().y; }
    engine::Animator* Joystick() { return game::UIManager::m_gameplayWindow()->dragParent->Get<engine::Animator>(); }

    testkit::TestWorld t;
    game::Player* player = nullptr;
    engine::Body* body = nullptr;
    const glm::vec2 center{540.0f, 700.0f};
};

TEST_F(PlayerTest, ADragRunsAtSpeedInTheCameraRelativeDirection) {
    // The camera is turned a quarter so that a heading which ignored its yaw would run along +z
    // and fail. The tilt of 40 degrees must not leak into the ground direction.
    engine::Camera::main(t.world)->transform().SetWorldAngles({40.0f, 90.0f, 0.0f});
    ASSERT_NEAR(CameraYaw(), 90.0f, 1e-3f);
    glm::vec3 start = player->transform().worldPosition();
    t.FingerDown(0, center);
    // No frame is asked for in this loop, yet the character covers more than a unit, so the finger
    // moves themselves advance the world. The drag changes only in length, from 11 to 40, which
    // keeps the heading constant.
    for (int i = 1; i <= 30; ++i) t.FingerMove(0, center + glm::vec2(0.0f, 10.0f + static_cast<float>(i)));
    // Up the screen with the camera turned to +x: the character heads 90 degrees, along +x.
    EXPECT_NEAR(body->velocity.x, player->speed, 1e-3f);
    EXPECT_NEAR(body->velocity.z, 0.0f, 1e-3f);
    EXPECT_NEAR(player->transform().worldAngles().y, 90.0f, 1.0f) << "turned within the smoothing time";
    glm::vec3 moved = player->transform().worldPosition() - start;
    EXPECT_GT(moved.x, 1.0f);
    EXPECT_NEAR(moved.z, 0.0f, 0.05f);
    EXPECT_EQ(player->CurrentState()->GetStateName(), "Running State");
    EXPECT_TRUE(player->characterAnmtr->GetBool("Running"));
    t.FingerUp(0);
    // The state follows the drag on the next frame rather than at the lift itself. The history
    // then holds just the two changes, as the idle state the player began in is not recorded.
    t.Frames(1);
    EXPECT_EQ(player->CurrentState()->GetStateName(), "Idle State");
    EXPECT_FALSE(player->characterAnmtr->GetBool("Running"));
    EXPECT_EQ(player->stateHistory, (std::vector<std::string>{"Running State", "Idle State"}));
}

TEST_F(PlayerTest, AShortAndALongDragGiveTheSameSpeed) {
    for (float length : {5.0f, 500.0f}) {
        SCOPED_TRACE(length);
        t.FingerDown(0, center);
        // The factors 0.6 and 0.8 form a unit vector, so the drag is exactly as long as the loop
        // value: 5 gives (3, 4). Half a second after the lift separates the two runs.
        t.FingerMove(0, center + glm::vec2(length * 0.6f, length * 0.8f));
        t.Frames(1);
        EXPECT_NEAR(glm::length(body->velocity), player->speed, 1e-3f);
        t.FingerUp(0);
        t.Seconds(0.5);
    }
}

TEST_F(PlayerTest, TheCharacterTurnsTheShortWay) {
    player->transform().SetWorldAngles({0.0f, 350.0f, 0.0f});
    // Heading is the drag's angle plus the camera yaw, so the yaw is taken off first to make the
    // character head for 10 degrees whatever way the camera faces.
    float yaw = CameraYaw();
    // A drag whose heading is 10 degrees: from 350 the short way is +20 through 0.
    float h = glm::radians(10.0f - yaw);
    t.FingerDown(0, center);
    t.FingerMove(0, center + glm::vec2(std::sin(h), std::cos(h)) * 100.0f);
    float previous = 350.0f;
    for (int i = 0; i < 40; ++i) {
        t.Frames(1);
        float now = player->transform().worldAngles().y;
        // Angles are read back within one turn, so the path from 350 through 0 to 10 would seem to
        // jump. Adding 360 to readings below 180 makes it run evenly from 350 to 370: a reading of
        // 5 counts as 365. A turn the long way would show up as a falling value.
        float unwrapped = now < 180.0f ? now + 360.0f : now;
        EXPECT_GE(unwrapped, previous - 1e-3f) << "never turns back through 180";
        EXPECT_LE(unwrapped, 370.0f + 1e-3f);
        previous = unwrapped;
    }
    EXPECT_NEAR(previous, 370.0f, 0.5f);
}

TEST_F(PlayerTest, ATouchOverTheInterfaceStartsNoDragButItsLiftStillStops) {
    // A blocking element under the finger.
    auto* hud = game::UIManager::m_gameplayWindow();
    engine::SceneObject& button = t.world.CreateObject("Blocker", &hud->sceneObject());
    auto& rect = button.AddComponent<engine::UiRect>();
    // Stretched over its parent, the blocker covers the finger's position wherever the layout puts
    // the other elements.
    rect.Stretch();
    button.AddComponent<engine::Image>();
    t.world.Spawn(button);
    t.FingerDown(0, center);
    EXPECT_FALSE(player->isTapped);
    t.FingerMove(0, center + glm::vec2(0, 80));
    EXPECT_EQ(player->PlayerSpeed(), glm::vec2(0.0f));
    t.world.DestroyImmediate(button);
    // The blocked touch left the drag at zero and the joystick hidden, so a lift that did nothing
    // would pass unnoticed. Both are set by hand to give the lift something to clear.
    player->SetPlayerSpeed({3.0f, 4.0f});
    Joystick()->SetBool("isShown", true);
    t.FingerUp(0);
    EXPECT_EQ(player->PlayerSpeed(), glm::vec2(0.0f));
    EXPECT_FALSE(Joystick()->GetBool("isShown"));
}

TEST_F(PlayerTest, WithCanMoveOffNoDragStarts) {
    // The flag is cleared before the finger goes down, so this covers the start of a drag and not
    // one already under way.
    player->canMove = false;
    t.FingerDown(0, center);
    t.FingerMove(0, center + glm::vec2(50, 0));
    EXPECT_FALSE(player->isTapped);
    EXPECT_EQ(player->PlayerSpeed(), glm::vec2(0.0f));
    t.FingerUp(0);
    EXPECT_EQ(player->PlayerSpeed(), glm::vec2(0.0f));
}

TEST_F(PlayerTest, TheJoystickShowsUnderTheFingerAndTheKnobFollowsTheDrag) {
    auto* hud = game::UIManager::m_gameplayWindow();
    t.FingerDown(0, center);
    EXPECT_TRUE(Joystick()->GetBool("isShown"));
    EXPECT_TRUE(player->isTapped);
    t.FingerMove(0, center + glm::vec2(30, 40));
    EXPECT_EQ(player->PlayerSpeed(), glm::vec2(30, 40));
    // The expected value comes from KnobPosition itself, so this checks that the drag and the
    // range reach the knob, not the formula.
    EXPECT_EQ(hud->dragJoystick->anchorOffset, game::GameplayWindow::KnobPosition({30, 40}, hud->dragJoystickRange));
    // Dragging back to the start point: zero drag while the finger is still down, and idle.
    t.FingerMove(0, center);
    t.Frames(1);
    EXPECT_EQ(player->PlayerSpeed(), glm::vec2(0.0f));
    EXPECT_EQ(player->CurrentState()->GetStateName(), "Idle State");
    // The group hides after its timer even while the finger stays down.
    t.Seconds(hud->timeToHideJoystick + 0.1);
    EXPECT_FALSE(Joystick()->GetBool("isShown"));
}

TEST_F(PlayerTest, ASecondFingerTakesOverTheDragOrigin) {
    t.FingerDown(0, center);
    t.FingerMove(0, center + glm::vec2(100, 0));
    // The newest finger's starting point replaces the old one: moving from y = 200 to 260 gives a
    // drag of 60, measured from (200, 200) and not from the first finger's origin.
    t.FingerDown(1, {200, 200});
    t.FingerMove(1, {200, 260});
    EXPECT_EQ(player->movementInitPos, glm::vec2(200, 200));
    EXPECT_EQ(player->PlayerSpeed().y, 60.0f);
    t.FingerUp(0);
    EXPECT_EQ(player->PlayerSpeed(), glm::vec2(0.0f)) << "lifting either finger ends the drag";
}

// SetState records a new state in the history, but a null state adds nothing. Enabling again
// clears the list, and the idle state set at that point stays out of it, so the history is empty
// although a current state exists.
TEST(PlayerStatesTest, EachEnableStartsAFreshHistoryAndTheFirstIdleIsNotInIt) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Frames(1);
    game::Player* player = game::Player::instance;
    EXPECT_TRUE(player->stateHistory.empty());
    ASSERT_NE(player->CurrentState(), nullptr);
    EXPECT_EQ(player->CurrentState()->GetStateName(), "Idle State");
    player->SetState(std::make_unique<game::PlayerStateRunning>(*player));
    EXPECT_EQ(player->stateHistory.size(), 1u);
    player->SetState(nullptr);
    EXPECT_EQ(player->stateHistory.size(), 1u);
    player->SetEnabled(false);
    player->SetEnabled(true);
    EXPECT_TRUE(player->stateHistory.empty());
}

TEST(PlayerFieldsTest, EveryFieldTheSceneDoesNotSetStartsEmpty) {
    testkit::TestWorld t;
    // The object is never spawned, so what is read here are the values of a newly added component
    // before any start-up code could change them.
    engine::SceneObject& o = t.world.CreateObject("Player");
    const game::Player& player = o.AddComponent<game::Player>();
    EXPECT_FALSE(player.canMove) << "the scene decides whether touches steer";
    EXPECT_FLOAT_EQ(player.sphereRythm, 0.0f);
    EXPECT_FLOAT_EQ(player.speed, 4.0f);
    EXPECT_FLOAT_EQ(player.turnSmoothTime, 0.1f);
    EXPECT_FLOAT_EQ(player.turnSmoothVelocity, 0.0f);
    EXPECT_FALSE(player.isMoving);
    EXPECT_FALSE(player.isTapped);
    EXPECT_EQ(player.PlayerSpeed(), glm::vec2(0.0f));
}

// A 10-unit hose on its own rig and a bare player to run the particle utilities on.
class PlayerParticlesTest : public ::testing::Test {
protected:
    // The counts are taken once, before a test adds or removes anything, so the tests can compare
    // against the untouched hose.
    PlayerParticlesTest() {
        hose = rope_test::MakeHose(t.world);
        engine::SceneObject& o = t.world.CreateObject("Player");
        player = &o.AddComponent<game::Player>();
        t.world.Spawn(o);
        rope = hose.rope;
        chain = rope->elements().size();
        active = rope->activeParticleCount();
    }
    testkit::TestWorld t;
    rope_test::Hose hose;
    game::Player* player = nullptr;
    engine::Rope* rope = nullptr;
    std::size_t chain = 0;
    std::size_t active = 0;
};

TEST_F(PlayerParticlesTest, AnAddedParticleIsTheNextFreeSlotWhereTheGivenParticleIsAndOutsideTheChain) {
    // A chain of n elements joins n + 1 particles, so at the start nothing is active beyond the
    // chain. Slots count from zero, which makes the active count itself the index of the first
    // free one.
    ASSERT_EQ(active, chain + 1);
    const int slot = static_cast<int>(active);
    ASSERT_FALSE(rope->IsParticleActive(slot));
    const float length = rope->CurrentLength();

    // The answer is an index into the solver's arrays, while the rope's own calls take its slot
    // number; solverIndex translates between them. Mixing the two up would address another
    // particle.
    const int solverIndex = player->AddParticleAt(*rope, 5);

    EXPECT_EQ(solverIndex, rope->solverIndex(slot));
    EXPECT_TRUE(rope->IsParticleActive(slot));
    EXPECT_EQ(rope->activeParticleCount(), active + 1);
    EXPECT_EQ(hose.solver->positions()[static_cast<std::size_t>(solverIndex)], rope->ParticleWorldPosition(5));
    EXPECT_EQ(rope->ParticleVelocity(slot), glm::vec3(0.0f));
    // The mass is compared with that of the particle at solver index 0, not with particle 5, whose
    // position was copied. The new particle starts at rest.
    const int model = hose.solver->OwnerOf(0).actorIndex;
    EXPECT_FLOAT_EQ(rope->ParticleInverseMass(slot), rope->ParticleInverseMass(model));
    EXPECT_EQ(rope->elements().size(), chain) << "the chain is left as it was";
    EXPECT_FLOAT_EQ(rope->CurrentLength(), length);

    player->RemoveParticleAt(*rope, slot);
    EXPECT_FALSE(rope->IsParticleActive(slot));
    EXPECT_EQ(rope->activeParticleCount(), active);
    // The second add uses particle 2, so a matching position proves the reused slot was placed
    // afresh and did not keep the old place.
    EXPECT_EQ(player->AddParticleAt(*rope, 2), rope->solverIndex(slot)) << "the freed slot is the next one again";
    EXPECT_EQ(rope->ParticleWorldPosition(slot), rope->ParticleWorldPosition(2));
}

TEST_F(PlayerParticlesTest, NoParticleIsAddedOverOneInUseOrPastThePool) {
    // Once every particle of the pool is in use, none is added.
    const std::size_t capacity = rope->particleCapacity();
    while (rope->activeParticleCount() < capacity) ASSERT_GE(player->AddParticleAt(*rope, 1), 0);
    EXPECT_EQ(player->AddParticleAt(*rope, 1), -1);
    EXPECT_EQ(rope->activeParticleCount(), capacity);

    // A particle switched off inside the chain leaves the slot after the active ones in use.
    player->RemoveParticleAt(*rope, 10);
    // The free slot is looked up by count, which holds only while the active particles are packed
    // from zero. With a capacity of 50, switching off particle 10 leaves 49 active, but slot 49 is
    // still in use. Adding there would overwrite a live particle, so the answer is -1.
    const int inUse = static_cast<int>(rope->activeParticleCount());
    ASSERT_TRUE(rope->IsParticleActive(inUse));
    const glm::vec3 before = rope->ParticleWorldPosition(inUse);
    EXPECT_EQ(player->AddParticleAt(*rope, 3), -1);
    EXPECT_EQ(rope->ParticleWorldPosition(inUse), before) << "the particle in use is not moved";
    EXPECT_EQ(rope->activeParticleCount(), static_cast<std::size_t>(inUse));

    // Valid indices run from 0 to capacity - 1, and these are the first ones outside on either
    // side.
    for (int index : {-1, static_cast<int>(capacity)}) EXPECT_EQ(player->AddParticleAt(*rope, index), -1) << index;
    player->RemoveParticleAt(*rope, static_cast<int>(capacity));  // outside the pool: nothing happens
    EXPECT_EQ(rope->activeParticleCount(), static_cast<std::size_t>(inUse));
}

}  // namespace
