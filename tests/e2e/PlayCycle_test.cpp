// The first part of the play cycle, played through fingers on the game's own world: pick the vacuum
// up, dig sand into money, claim the money, drop the vacuum.
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/view/Camera.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/ResistanceCounter.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/e2e/WorldKit.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

class PlayCycleTest : public ::testing::Test {
protected:
    PlayCycleTest() {
        t.BuildGame();
        t.Seconds(2.5);
        player = game::Player::instance;
        level = game::LevelManager::LevelAt(0);
        station = level->ropeAttacher.get();
    }
    glm::vec2 Ground(glm::vec3 p) const { return {p.x, p.z}; }
    int CellsLeft() const { return e2e::CellsLeft(*level); }

    testkit::TestWorld t;
    game::Player* player = nullptr;
    game::Level* level = nullptr;
    game::RopeAttacher* station = nullptr;
    e2e::FingerWalker walker{t};
};

TEST_F(PlayCycleTest, SandBecomesMoneyAndTheGuidanceFollows) {
    ASSERT_NE(station, nullptr);
    game::AudioManager* audio = game::AudioManager::instance;
    ASSERT_NE(audio, nullptr);
    engine::AudioSource* air = audio->audioSourcesLoopable[game::VACUUM_SUCK_AIR].get();
    game::TargetingLineRenderer* line = game::GameManager::line();
    ASSERT_TRUE(line->sceneObject().activeOwn()) << "a first run points the line at the sand";

    // Into the station's volume: the vacuum is picked up.
    ASSERT_TRUE(walker.WalkTo({4.0f, -14.0f}));
    EXPECT_EQ(game::VacuumManager::instance->ropeLengthChecker.get(), station->ropeChecker.get());
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, 0);
    EXPECT_EQ(player->currentSellArea.get(), station->correspondingArea.get());
    EXPECT_TRUE(air->isPlaying()) << "the air suction starts with the pickup";
    t.Seconds(0.8);
    EXPECT_TRUE(game::RopeLengthChecker::canChangeRopeLength) << "the hose pays out and reels in from 0.75 s on";

    // Over the sand near the station, back and forth, until the first guidance step is done.
    const int before = CellsLeft();
    auto* seller = station->correspondingArea->manager.get();
    auto* money = seller->moneyAreasController.get();
    const glm::vec2 sweep[] = {{3.0f, -9.0f}, {8.5f, -9.0f}, {8.5f, -7.5f}, {3.0f, -7.5f},
                               {3.0f, -6.0f}, {8.5f, -6.0f}, {8.5f, -4.5f}, {3.0f, -4.5f}};
    for (int pass = 0; pass < 3 && !t.prefs.HasKey("TutorialSuckSand"); ++pass)
        for (glm::vec2 p : sweep) ASSERT_TRUE(walker.WalkTo(p)) << "the hose reaches every point of the sweep";
    EXPECT_EQ(t.prefs.GetInt("TutorialSuckSand"), 1) << "55 removed cells finish the first step";
    const int removed = before - CellsLeft();
    EXPECT_GE(removed, 55);
    EXPECT_TRUE(line->sceneObject().activeOwn());
    EXPECT_EQ(line->target.get(), money->firstMoneyAreaPosition.get()) << "the line now points at the first stack";
    ASSERT_FALSE(money->moneyAreas.empty());
    game::MoneyArea* stack = money->moneyAreas.front().get();
    EXPECT_EQ(static_cast<int>(stack->moneyInThisStack.size()), removed) << "one bill per removed cell";

    // Into the stack: every bill is claimed into the saved money.
    glm::vec3 stackAt = stack->transform().worldPosition();
    ASSERT_TRUE(walker.WalkTo(Ground(stackAt), 0.4f));
    walker.Lift();
    t.Seconds(2.0);
    EXPECT_TRUE(stack->moneyInThisStack.empty());
    // The nozzle dug on along the way, and those bills were claimed with the rest.
    const int dug = before - CellsLeft();
    EXPECT_GE(dug, removed);
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), dug * seller->GetProductValue(game::ProductType::DIRT));
    EXPECT_EQ(game::ResistanceCounter::moneyCreated, 55) << "the count stops once the step is saved";
    EXPECT_EQ(t.prefs.GetInt("TutorialMoney"), 1);
    EXPECT_TRUE(line->sceneObject().activeOwn());
    EXPECT_EQ(line->target.get(), seller->upgradeArea.get()) << "the first claim points at the upgrade area";

    // Out of the station's volume: the vacuum is dropped where the character crossed.
    ASSERT_TRUE(walker.WalkTo({4.0f, -18.5f}));
    walker.Lift();
    t.Seconds(0.5);
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, -1);
    EXPECT_FALSE(game::RopeLengthChecker::canChangeRopeLength);
    EXPECT_EQ(station->vacuumBackpack->transform().parent(), nullptr);
    EXPECT_FALSE(air->isPlaying()) << "the air suction fades out and stops";
}

}  // namespace
