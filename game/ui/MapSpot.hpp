// One spot of the level map: locked (greyed, a lock), unlocked (its number and a select button) or
// completed (a selection mark instead of the button).
#pragma once
#include <string>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class MapSpot : public engine::Component {
public:
    int level = 0;
    bool isSelected = false;
    bool isUnlocked = false;
    engine::Ref<engine::Image> imgLevelLayout;
    std::string sprMapShapeOn;
    std::string sprMapShapeOff;
    engine::Ref<engine::SceneObject> levelNumHolder;
    engine::Ref<engine::SceneObject> levelLockedHolder;
    engine::Ref<engine::SceneObject> levelSelectionHolder;
    engine::Ref<engine::Text> txtLevelNum;
    engine::Ref<engine::Button> btnSelect;

    void OnFirstFrame() override;
    void ToggleComponents(bool selected, bool unlocked);
    // Choosing a level from the map is not offered yet.
    void LoadLevel();
};

}  // namespace game
