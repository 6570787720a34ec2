/*
 * Paints one tile for a found or unfound treasure. The silhouette comes from the icon's tint
 * alone, so changing the sprite leaves the found state as it was, and references left empty are
 * skipped.
 */
#include "game/upgrades/CollectionItemUI.hpp"

namespace game {

void CollectionItemUI::SetAquired(bool aquired) {
    if (engine::Image* b = background.get()) b->color = {1.0f, 1.0f, 1.0f, aquired ? 1.0f : 0.5f};
    if (engine::Image* i = icon.get()) i->color = aquired ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    if (engine::Text* t = txtName.get()) {
        t->SetText(aquired ? treasureName : "???");
        t->color = aquired ? glm::vec4(1.0f) : glm::vec4(0.72f, 0.76f, 0.88f, 1.0f);
    }
}

void CollectionItemUI::SetIcon(const std::string& sprite) {
    if (engine::Image* i = icon.get()) i->sprite = sprite;
}

}  // namespace game
