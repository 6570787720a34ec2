// Buys vacuum upgrades and loads the saved levels of the field the player stands on.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class UpgradesManager : public engine::Component {
public:
    static UpgradesManager* instance;

    void OnCreate() override { instance = this; }
    void OnDestroy() override;
    void OnFirstFrame() override { LoadSavedUpgrades(); }
    // The standing field's saved hose length, then suction strength, through the vacuum's setters.
    void LoadSavedUpgrades();
};

}  // namespace game
