// The upgrade window: opens while the player stands in an upgrade area, refreshes its rows on showing,
// brings its inner panel of rows in a moment after the window and takes it out that moment before, and
// shows the hand of the first hose-length purchase while that purchase is affordable.
#pragma once
#include <vector>

#include "game/ui/Window.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"

namespace game {

class UpgradeSubWindow : public Window {
public:
    // The inner panel holding the rows; driven by its "isShown".
    engine::Ref<engine::Animator> holderAnmtr;
    float timeToShowHolder = 0.5f;
    std::vector<engine::Ref<UpgradeUIHolder>> upgradeHolders;
    engine::Ref<engine::SceneObject> tutorialHand;

    // The interface's upgrade window (UIManager's gameplay window's upgradesSubwindow), or none.
    static UpgradeSubWindow* Current();

    void SetUpLevelUpHolders();
    // A new show stops a hide still under way and the other way round, so the window always ends in
    // the state of the player's last move, however quickly they step in and out.
    void Show(bool animated) override;
    engine::Routine IEShow() override;
    void Hide(bool animated) override;
    engine::Routine IEHide() override;

    // Whether the hand should point at the hose-length row now.
    static bool ShouldShowLengthHand();
};

}  // namespace game
