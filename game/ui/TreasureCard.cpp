#include "game/ui/TreasureCard.hpp"

#include <string>

#include "engine/core/World.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"

namespace game {

void TreasureCard::OnFirstFrame() {
    if (engine::SceneObject* c = card.get()) c->SwitchOn(showing());
    ShowBadge();
}

void TreasureCard::OnFrame() {
    if (!showing()) return;
    // Unscaled, so a slowed or paused world does not leave the card hanging.
    showLeft_ -= world().time().unscaledFrameTime;
    if (showing()) return;
    showLeft_ = 0.0f;
    if (engine::SceneObject* c = card.get()) c->SwitchOn(false);
}

void TreasureCard::Announce(int id) {
    ++unseen_;
    ShowBadge();
    if (engine::Image* i = icon.get()) i->sprite = "treasure_" + std::to_string(id);
    std::string name;
    if (CollectionSubwindow* c = collection.get())
        if (id >= 0 && id < static_cast<int>(c->collectables.size()))
            if (CollectionItemUI* tile = c->collectables[static_cast<std::size_t>(id)].get()) name = tile->treasureName;
    if (engine::Text* t = txtName.get()) t->SetText(name);
    // A second find while the card shows restarts it with the newer one.
    showLeft_ = showSeconds;
    if (engine::SceneObject* c = card.get()) c->SwitchOn(true);
}

void TreasureCard::ClearBadge() {
    unseen_ = 0;
    ShowBadge();
}

void TreasureCard::ShowBadge() {
    if (engine::Text* t = txtBadge.get()) t->SetText(std::to_string(unseen_));
    if (engine::SceneObject* b = badge.get()) b->SwitchOn(unseen_ > 0);
}

}  // namespace game
