// The game's world, with handles on its upgrade window (a hose-length row with its hand, and a
// suction-strength row) and on field 0's upgrade area.
#pragma once
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/UpgradeArea.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"
#include "game/upgrades/UpgradesManager.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/testkit/TestKit.hpp"

namespace upgrades_test {

class UpgradeWorld : public ::testing::Test {
protected:
    UpgradeWorld() {
        t.BuildGame();
        // Past the opening cover.
        t.Seconds(2.5);
        // The world's own upgrade window and field 0's upgrade area.
        window = game::UpgradeSubWindow::Current();
        EXPECT_NE(window, nullptr);
        lengthRow = window->upgradeHolders.at(0).get();
        strengthRow = window->upgradeHolders.at(1).get();
        engine::SceneObject* spot = Field0UpgradeSpot();
        EXPECT_NE(spot, nullptr);
        area = spot->Get<game::UpgradeArea>();
        EXPECT_NE(area, nullptr);

        player = game::Player::instance;
        vacuum = player->vacuum.get();
        playerCollider = player->Get<engine::CapsuleCollider>();
    }

    static engine::SceneObject* Field0UpgradeSpot() {
        game::Level* level = game::LevelManager::LevelAt(0);
        if (!level) return nullptr;
        for (engine::Transform* child : level->transform().children())
            if (child->sceneObject().name() == "UpgradeArea") return &child->sceneObject();
        return nullptr;
    }

    int Balance() { return t.prefs.GetInt("RegularCurrency"); }
    void SetBalance(int money) { t.prefs.SetInt("RegularCurrency", money); }
    // Opens the window and waits out the inner panel's delay, so the rows can be pressed.
    void OpenWindow() {
        window->Show(true);
        t.Seconds(window->timeToShowHolder + 0.3);
    }
    void HoldField(int field) {
        game::GameManager::instance->playerCurrentStandingFieldLevel = field;
        game::UpgradesManager::instance->LoadSavedUpgrades();
    }
    static bool Done(game::Tutorial step) { return game::SaveManager::IsTutorialDone(step); }

    testkit::TestWorld t;
    game::UpgradeSubWindow* window = nullptr;
    game::UpgradeUIHolder* lengthRow = nullptr;
    game::UpgradeUIHolder* strengthRow = nullptr;
    game::UpgradeArea* area = nullptr;
    game::Player* player = nullptr;
    game::VacuumManager* vacuum = nullptr;
    engine::CapsuleCollider* playerCollider = nullptr;
};

}  // namespace upgrades_test
