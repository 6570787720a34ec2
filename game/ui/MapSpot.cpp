#include "game/ui/MapSpot.hpp"

#include "engine/core/Log.hpp"

namespace game {
namespace {
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* p = o.get()) p->SetActive(active);
}
void SetButtonActive(const engine::Ref<engine::Button>& b, bool active) {
    if (engine::Button* p = b.get()) p->sceneObject().SetActive(active);
}
}  // namespace

void MapSpot::OnFirstFrame() {
    if (engine::Text* t = txtLevelNum.get()) t->SetText(std::to_string(level + 1));
}

void MapSpot::ToggleComponents(bool selected, bool unlocked) {
    isSelected = selected;
    isUnlocked = unlocked;
    if (unlocked) {
        SetActive(levelNumHolder, true);
        SetActive(levelLockedHolder, false);
        if (engine::Image* img = imgLevelLayout.get()) img->sprite = sprMapShapeOn;
        SetButtonActive(btnSelect, !selected);
        SetActive(levelSelectionHolder, selected);
    } else {
        SetButtonActive(btnSelect, false);
        SetActive(levelLockedHolder, true);
        SetActive(levelNumHolder, false);
        SetActive(levelSelectionHolder, false);
        if (engine::Image* img = imgLevelLayout.get()) img->sprite = sprMapShapeOff;
    }
}

void MapSpot::LoadLevel() { engine::Log::Error("Haha nice try"); }

}  // namespace game
