// The news of a treasure found: a card with its picture and name that shows for a moment, and the
// count on the collection button of treasures found since the collection was last opened. The count
// lives only as long as the run; the collection itself is what is saved. The card springs in (it
// grows and drops into place, a little past and back) and fades away at the end of its time.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class CollectionSubwindow;

class TreasureCard : public engine::Component {
public:
    float showSeconds = 1.5f;
    // Of the time shown: the spring in at the start and the fade at the end.
    float entranceSeconds = 0.3f;
    float leaveSeconds = 0.35f;
    // The card starts this much of its size and this many canvas units above its place.
    float entranceScale = 0.3f;
    float entranceDrop = 60.0f;
    // The card, switched on while it shows, with the treasure's picture and name on it.
    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> txtName;
    // Fades the whole card as it leaves.
    engine::Ref<engine::CanvasGroup> group;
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
    // How far through its spring the card is at share `t` (0..1) of the entrance: 0 at the start, 1
    // at the end, a little over 1 on the way.
    static float Spring(float t);
    // The card's scale and opacity now.
    float cardScale() const;
    float cardAlpha() const;

private:
    void ShowBadge();
    void Pose();
    // How far through its spring the card is now.
    float Entrance() const;
    int unseen_ = 0;
    glm::vec2 home_{0.0f};
    bool homeTaken_ = false;
    float showLeft_ = 0.0f;
};

}  // namespace game
