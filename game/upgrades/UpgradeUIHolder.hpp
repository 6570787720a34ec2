// One row of the upgrade window: the current and next level of one upgrade, its price and the buy button,
// dimmed while the player cannot afford the next level, its button greyed.
#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/upgrades/UpgradeType.hpp"

namespace game {

class UpgradeUIHolder : public engine::Component {
public:
    UpgradeType upgradeType = UpgradeType::VACUUM_LENGTH;
    engine::Ref<engine::Text> txtCurrentLevel;
    engine::Ref<engine::Text> txtNextLevel;
    engine::Ref<engine::Text> txtCost;
    engine::Ref<engine::Text> txtUpgrade;
    // Its press calls Upgrade (bound by whoever lays the row out, see BindButton).
    engine::Ref<engine::Button> btnUpgrade;
    // The hand pointing at this row during the first hose-length purchase; may be unset.
    engine::Ref<engine::Animator> tutorialHand;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // What a row shows when it cannot name a price (the top level or an unknown upgrade).
    static constexpr int kNoPrice = 1000000;
    static constexpr float kDimmedLabelAlpha = 0.3f;
    static constexpr float kDimmedRowAlpha = 0.5f;
    // The tint over the buy button's picture while it cannot be pressed, greying whatever colour it has.
    static constexpr glm::vec4 kDimmedButtonTint{0.42f, 0.45f, 0.52f, 1.0f};

    void SetUp();
    void Upgrade();
    void SetButtonTransparency(float alpha);
    // Adds Upgrade to the button's press handlers.
    void BindButton();
};

}  // namespace game
