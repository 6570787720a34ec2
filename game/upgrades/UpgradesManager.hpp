// Buys vacuum upgrades and loads the saved levels of the field the player stands on.
#pragma once
#include "engine/core/Component.hpp"
#include "game/upgrades/UpgradeType.hpp"

namespace game {

class VacuumManager;

class UpgradesManager : public engine::Component {
public:
    static UpgradesManager* instance;

    void OnCreate() override { instance = this; }
    void OnRemoved() override;
    void OnFirstFrame() override { LoadSavedUpgrades(); }
    // The standing field's saved hose length, then suction strength, through the vacuum's setters.
    void LoadSavedUpgrades();
    // One level more of the type, paid in money and saved under the standing field. A refusal (top
    // level, too little money, an unknown type) changes nothing; the rows are refreshed either way.
    void Upgrade(UpgradeType type);

    // The vacuum the player carries (the scene's one vacuum when no player links it), or none.
    static VacuumManager* Vacuum();
};

}  // namespace game
