/*
 * Sets the look of one map spot from two flags. ToggleComponents stores them and switches the
 * number, lock, selection mark, button and shape sprite to match, skipping any reference that is
 * unset. The number itself is written on the first frame, so level must be set before then.
 */
#include "game/ui/MapSpot.hpp"

#include "engine/core/Log.hpp"

namespace game {
namespace {
void SwitchOn(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* p = o.get()) p->SwitchOn(active);
}
void SetButtonActive(const engine::Ref<engine::Button>& b, bool active) {
    if (engine::Button* p = b.get()) p->sceneObject().SwitchOn(active);
}
}  // namespace

void MapSpot::OnFirstFrame() {
    // Levels count from zero, so level 0 is shown as "1".
    if (engine::Text* t = txtLevelNum.get()) t->SetText(std::to_string(level + 1));
}

void MapSpot::ToggleComponents(bool selected, bool unlocked) {
    isSelected = selected;
    isUnlocked = unlocked;
    if (unlocked) {
        SwitchOn(levelNumHolder, true);
        SwitchOn(levelLockedHolder, false);
        if (engine::Image* img = imgLevelLayout.get()) img->sprite = sprMapShapeOn;
        SetButtonActive(btnSelect, !selected);
        SwitchOn(levelSelectionHolder, selected);
    } else {
        // A locked spot ignores selected for its look, though isSelected still records it.
        SetButtonActive(btnSelect, false);
        SwitchOn(levelLockedHolder, true);
        SwitchOn(levelNumHolder, false);
        SwitchOn(levelSelectionHolder, false);
        if (engine::Image* img = imgLevelLayout.get()) img->sprite = sprMapShapeOff;
    }
}

void MapSpot::LoadLevel() { engine::Log::Error("Haha nice try"); }

}  // namespace game
