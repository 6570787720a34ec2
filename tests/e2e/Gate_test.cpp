// Gems and the gate to the next field, played through fingers on the game's own world.
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Body.hpp"
#include "game/flow/BlockingWall.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/player/Player.hpp"
#include "game/upgrades/TreasureHandler.hpp"
#include "tests/e2e/FingerWalker.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

class GateWalkTest : public ::testing::Test {
protected:
    GateWalkTest() {
        t.BuildGame();
        t.Seconds(2.5);
        player = game::Player::instance;
        gate = game::LevelManager::LevelAt(0)->FindInChildren<game::NextLevelSection>();
        // Start beside the row of gems, outside the hose station's volume.
        player->transform().SetPosition({-14.5f, 0.0f, -9.0f});
    }
    testkit::TestWorld t;
    game::Player* player = nullptr;
    game::NextLevelSection* gate = nullptr;
    e2e::FingerWalker walker{t};
};

TEST_F(GateWalkTest, GemsFlyInAndPayTheGateWhichOpensOntoTheNextField) {
    ASSERT_NE(gate, nullptr);
    // Along the row of gems: each flies to the collector and adds one gem.
    ASSERT_TRUE(walker.WalkTo({-14.5f, 7.0f}));
    walker.Lift();
    t.Seconds(1.0);
    EXPECT_EQ(t.prefs.GetInt("PremiumCurrency"), content::kGemsPerField);

    // Round the station's volume to the gate: it charges 1 ten times, then 10, and the price is 20.
    ASSERT_EQ(gate->RemainingAmountToPay(), 20);
    t.prefs.SetInt("PremiumCurrency", 100);
    ASSERT_TRUE(walker.WalkTo({-14.5f, 13.0f}));
    ASSERT_TRUE(walker.WalkTo({0.0f, 13.0f}));
    ASSERT_TRUE(walker.WalkTo({0.0f, 14.0f}));
    walker.Lift();
    t.Seconds(1.5);
    EXPECT_TRUE(gate->isComplete());
    EXPECT_EQ(t.prefs.GetInt("PremiumCurrency"), 80);
    EXPECT_EQ(t.prefs.GetInt(game::NextLevelSection::PriceKey(0), -1), 0);
    EXPECT_EQ(t.prefs.GetInt("CurrentLevel"), 1) << "the stored current level moves past the gate";
    EXPECT_TRUE(gate->colliderToIgnoreWhenCompleted->isTrigger);
    EXPECT_TRUE(gate->blockingWall->WallActive());

    // Through the opened gate towards the next field.
    ASSERT_TRUE(walker.WalkTo({0.0f, 19.0f}, 0.4f, 600)) << "the blocker lets the player through";
    walker.Lift();
}

TEST_F(GateWalkTest, AnUnpaidGateBlocksThePassage) {
    t.prefs.SetInt("PremiumCurrency", 0);
    ASSERT_TRUE(walker.WalkTo({-14.5f, 13.0f}));
    ASSERT_TRUE(walker.WalkTo({0.0f, 13.0f}));
    EXPECT_FALSE(walker.WalkTo({0.0f, 19.0f}, 0.4f, 300));
    walker.Lift();
    EXPECT_LT(player->transform().position().z, 16.0f) << "the blocker holds without gems";
    EXPECT_FALSE(gate->isComplete());
}

}  // namespace

namespace {

TEST_F(GateWalkTest, ATreasureWalkedIntoJoinsTheCollectionAndStaysCollected) {
    // The treasure beside field 0 on the far side from the gems: kind 1.
    ASSERT_FALSE(t.prefs.GetInt("IsCollectionItem1Aquired", 0));
    ASSERT_TRUE(walker.WalkTo({-16.0f, 10.0f}, 0.4f));
    walker.Lift();
    EXPECT_EQ(t.prefs.GetInt("IsCollectionItem1Aquired"), 1);
    t.Seconds(2.0);
    bool anyTreasureLeft = false;
    for (auto* treasure : game::LevelManager::LevelAt(0)->GetInChildren<game::TreasureHandler>(true))
        if (treasure->treasureType == game::TreasureType(1)) anyTreasureLeft = treasure->sceneObject().activeOwn();
    EXPECT_FALSE(anyTreasureLeft) << "it switches itself off 1.5 s after the pickup";
}

}  // namespace
