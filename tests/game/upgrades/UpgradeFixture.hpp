// The game's world with an upgrade window laid out in code (a hose-length row with its hand, and a
// suction-strength row) and an upgrade area volume at field 0's upgrade spot.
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
        engine::SceneObject& hud = game::UIManager::m_gameplayWindow()->sceneObject();
        window = &MakePanel(hud, "UpgradeSubWindow").AddComponent<game::UpgradeSubWindow>();
        window->anmtrWindow = window->sceneObject().GetComponent<engine::Animator>();
        engine::SceneObject& holder = MakePanel(window->sceneObject(), "Holder");
        window->holderAnmtr = holder.GetComponent<engine::Animator>();
        lengthRow = &MakeRow(holder, "LengthRow", game::UpgradeType::VACUUM_LENGTH);
        strengthRow = &MakeRow(holder, "StrengthRow", game::UpgradeType::VACUUM_STRENGTH);
        engine::SceneObject& hand = MakePanel(lengthRow->sceneObject(), "Hand");
        hand.SetActive(false);
        lengthRow->tutorialHand = hand.GetComponent<engine::Animator>();
        window->tutorialHand = &hand;
        window->upgradeHolders = {lengthRow, strengthRow};
        t.world.Spawn(window->sceneObject());
        game::UIManager::m_gameplayWindow()->upgradesSubwindow = window;

        engine::SceneObject* spot = Field0UpgradeSpot();
        EXPECT_NE(spot, nullptr);
        engine::SceneObject& volume = t.world.CreateObject("UpgradeVolume", spot);
        auto& box = volume.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.SetSize({3.0f, 3.0f, 3.0f});
        area = &volume.AddComponent<game::UpgradeArea>();
        t.world.Spawn(volume);

        player = game::Player::instance;
        vacuum = player->vacuum.get();
        playerCollider = player->GetComponent<engine::CapsuleCollider>();
    }

    engine::SceneObject& MakePanel(engine::SceneObject& parent, const char* name) {
        engine::SceneObject& o = t.world.CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>();
        auto& group = o.AddComponent<engine::CanvasGroup>();
        group.alpha = 0.0f;
        group.blocksRaycasts = group.interactable = false;
        o.AddComponent<engine::Animator>().controller = content::WindowController();
        return o;
    }
    engine::Text& Label(engine::SceneObject& parent, const char* name) {
        engine::SceneObject& o = t.world.CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>();
        return o.AddComponent<engine::Text>();
    }
    game::UpgradeUIHolder& MakeRow(engine::SceneObject& parent, const char* name, game::UpgradeType type) {
        engine::SceneObject& o = t.world.CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>();
        auto& row = o.AddComponent<game::UpgradeUIHolder>();
        row.upgradeType = type;
        row.canvasGroup = &o.AddComponent<engine::CanvasGroup>();
        row.txtCurrentLevel = &Label(o, "Current");
        row.txtNextLevel = &Label(o, "Next");
        row.txtCost = &Label(o, "Cost");
        engine::SceneObject& button = t.world.CreateObject("Buy", &o);
        button.AddComponent<engine::RectTransform>();
        row.btnUpgrade = &button.AddComponent<engine::Button>();
        row.txtUpgrade = &Label(button, "Caption");
        row.BindButton();
        return row;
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
