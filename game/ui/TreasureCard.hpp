// The news of a treasure found: a card with its picture and name that shows for a moment, and the
// count on the collection button of treasures found since the collection was last opened. The count
// lives only as long as the run; the collection itself is what is saved.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class CollectionSubwindow;

class TreasureCard : public engine::Component {
public:
    float showSeconds = 1.5f;
    // The card, switched on while it shows, with the treasure's picture and name on it.
    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> txtName;
    // The badge on the collection button, switched off while there is nothing new.
    engine::Ref<engine::SceneObject> badge;
    engine::Ref<engine::Text> txtBadge;
    // Where the names come from, so the card says what the collection's tile says.
    engine::Ref<CollectionSubwindow> collection;

    void OnFirstFrame() override;
    void OnFrame() override;
    // A treasure of kind `id` was just picked up.
    void Announce(int id);
    void ClearBadge();
    int unseen() const { return unseen_; }
    bool showing() const { return showLeft_ > 0.0f; }

private:
    void ShowBadge();
    int unseen_ = 0;
    float showLeft_ = 0.0f;
};

}  // namespace game
