// A field's own gems pay its gate: collected through one finger, the plain ones walked over and the
// buried ones dug out with the hose, buying hose length with the dug money when a gem is out of reach.
#include <gtest/gtest.h>

#include "content/BuriedGem.hpp"
#include "tests/testkit/Layout.hpp"
#include "content/Tuning.hpp"
#include "content/WorldBuilder.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

class GemsTest : public ::testing::Test {
protected:
    GemsTest() {
        t.BuildGame();
        t.Seconds(2.5);
        level = game::LevelManager::LevelAt(0);
    }
    int Gems() { return t.prefs.GetInt("PremiumCurrency", 0); }

    // Claims every stack of the field's sell point by walking onto each.
    void ClaimStacks() {
        auto* money = level->ropeAttacher->correspondingArea->manager->moneyAreasController.get();
        for (auto& stack : money->moneyAreas) {
            if (!stack || stack->moneyInThisStack.empty()) continue;
            const glm::vec3 at = stack->transform().worldPosition();
            walker.WalkTo({at.x, at.z}, 0.4f, 1500);
            walker.Lift();
            t.FramesUntil([&] { return stack->moneyInThisStack.empty(); }, 700);
        }
    }
    // In the upgrade area, taps the hose-length row's buy button once it can be pressed.
    bool BuyLength() {
        const glm::vec3 area = level->ropeAttacher->correspondingArea->manager->upgradeArea->worldPosition();
        if (!walker.WalkTo({area.x, area.z}, 0.4f, 1500)) return false;
        walker.Lift();
        auto* window =
            static_cast<game::UpgradeSubWindow*>(game::UIManager::instance->gameplayWindow->upgradesSubwindow.get());
        game::UpgradeUIHolder* row = window->upgradeHolders.front().get();
        const int before = game::VacuumManager::instance->VacuumLength();
        if (!t.FramesUntil([&] { return row->btnUpgrade->IsInteractable(); }, 140)) return false;
        e2e::TapElement(t, row->btnUpgrade->sceneObject());
        t.Frames(2);
        return game::VacuumManager::instance->VacuumLength() == before + 1;
    }

    testkit::TestWorld t;
    game::Level* level = nullptr;
    e2e::FingerWalker walker{t};
};

TEST_F(GemsTest, EveryGemOfTheFirstFieldPaysItsGateAndOpensTheNextField) {
    const content::Tuning& tune = content::tuning();
    const content::FieldLayout& field = testkit::ShippedField(0);
    const int gems = field.GemCount();
    ASSERT_GT(gems, field.gatePrice) << "a field holds its gate's price and a little more";
    std::vector<glm::vec2> lying, hidden;
    for (const content::GemPlace& g : field.gems) (g.buried ? hidden : lying).push_back(g.at);

    // The plain ones, in a row beside the sand: round the station's volume, which would hand the
    // player the hose and keep it on its leash.
    ASSERT_TRUE(e2e::WalkPath(walker, {{-16.0f, -19.0f}}));
    for (glm::vec2 g : lying) ASSERT_TRUE(walker.WalkTo(e2e::FieldPoint(0, g), 0.6f));
    t.Seconds(0.5);
    EXPECT_EQ(Gems(), static_cast<int>(lying.size()));

    // The buried ones, dug out nearest first; a gem beyond the hose's reach is the cue to cash in the
    // stacks and buy hose length.
    auto buried = level->sceneObject().GetInChildren<content::BuriedGem>(true);
    ASSERT_EQ(buried.size(), hidden.size());
    ASSERT_TRUE(e2e::WalkPath(walker, {{-16.0f, -19.0f}, {5.0f, -19.0f}, {5.0f, -14.0f}}));
    int upgrades = 0;
    for (int k = 0; k < static_cast<int>(buried.size()); ++k) {
        const glm::vec2 at = hidden[static_cast<std::size_t>(k)];
        bool dug = false;
        for (int attempt = 0; attempt < 4 && !dug; ++attempt) {
            // Stop just short of it, so the nozzle in front of the character stays over its cell.
            const glm::vec2 gem = e2e::FieldPoint(0, at);
            const glm::vec2 toward = gem - e2e::PlayerGround();
            const glm::vec2 stand = glm::length(toward) > 1.0f ? gem - glm::normalize(toward) * 0.9f : gem;
            const bool there = walker.WalkTo(stand, 0.3f, 900);
            walker.Lift();
            dug = there && t.FramesUntil([&] { return buried[static_cast<std::size_t>(k)]->uncovered(); }, 210);
            if (!dug) {
                ClaimStacks();
                if (BuyLength()) ++upgrades;
            }
        }
        ASSERT_TRUE(dug) << "buried gem " << k << " was never dug out";
    }
    t.Seconds(1.0);
    EXPECT_EQ(Gems(), gems) << "every gem reached the player";

    // Back to the station and out of its volume, which drops the hose, then up the side to the gate.
    game::NextLevelSection* gate = e2e::GateOf(0);
    ASSERT_TRUE(e2e::WalkPath(
        walker, {{5.0f, -14.0f}, {5.0f, -19.0f}, {16.0f, -19.0f}, {16.0f, 12.0f}, {0.0f, tune.gateDistance - 1.0f}}));
    walker.Lift();
    t.Seconds(3.0);
    EXPECT_TRUE(gate->isComplete());
    EXPECT_EQ(Gems(), gems - field.gatePrice) << "the spare gems are left";
    ASSERT_TRUE(walker.WalkTo(e2e::FieldPoint(1, tune.playerStart), 0.5f));
    walker.Lift();
}

}  // namespace
