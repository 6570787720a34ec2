/*
 * Announces a found treasure on a card driven by one countdown, showLeft_. Announce fills the card
 * and restarts the countdown; OnFrame runs it down, poses the card from it and switches the card
 * off at zero. Time already spent gives the entrance spring, time left gives the fade. The unseen
 * count is separate: Announce raises it and ClearBadge resets it.
 */
#include "game/ui/TreasureCard.hpp"

#include <algorithm>
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"

namespace game {

void TreasureCard::OnFirstFrame() {
    // Follows showing() instead of plain off, so a find announced before the first frame keeps its
    // card.
    if (engine::SceneObject* c = card.get()) c->SwitchOn(showing());
    ShowBadge();
}

float TreasureCard::Spring(float t) {
    const float u = std::clamp(t, 0.0f, 1.0f) - 1.0f;
    // Out past its goal by a tenth and back, as a thing dropped into place.
    constexpr float kBack = 1.70158f;
    // With u = t - 1, t = 0 gives 1 - 2.70158 + 1.70158 = 0, t = 0.5 gives about 1.09, and t = 1
    // gives 1.
    return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}

float TreasureCard::Entrance() const {
    const float age = showSeconds - showLeft_;
    // An entrance of zero seconds puts the card in place at once and avoids dividing by zero.
    return entranceSeconds > 0.0f ? Spring(age / entranceSeconds) : 1.0f;
}

float TreasureCard::cardScale() const { return entranceScale + (1.0f - entranceScale) * Entrance(); }

float TreasureCard::cardAlpha() const {
    if (!showing()) return 0.0f;
    // Stays at 1 until leaveSeconds remain: with 0.35, a card with 0.175 seconds left is at 0.5.
    return leaveSeconds > 0.0f ? std::clamp(showLeft_ / leaveSeconds, 0.0f, 1.0f) : 1.0f;
}

void TreasureCard::Pose() {
    engine::SceneObject* c = card.get();
    if (!c) return;
    const float s = cardScale();
    c->transform().SetScale(glm::vec3(s, s, 1.0f));
    if (engine::UiRect* rect = c->Get<engine::UiRect>()) {
        // The resting place is read once, before the first shift is written. Reading it again
        // later would take a shifted offset for home, and the card would drift.
        if (!homeTaken_) {
            home_ = rect->anchorOffset;
            homeTaken_ = true;
        }
        rect->anchorOffset = home_ + glm::vec2(0.0f, entranceDrop * (1.0f - Entrance()));
    }
    if (engine::CanvasGroup* g = group.get()) g->alpha = cardAlpha();
}

void TreasureCard::OnFrame() {
    if (!showing()) return;
    // Unscaled, so a slowed or paused world does not leave the card hanging.
    showLeft_ -= world().time().unscaledFrameTime;
    // Asked again because the subtraction may just have ended the showing.
    if (showing()) {
        Pose();
        return;
    }
    showLeft_ = 0.0f;
    if (engine::SceneObject* c = card.get()) c->SwitchOn(false);
}

void TreasureCard::Announce(int id) {
    ++unseen_;
    ShowBadge();
    if (engine::Image* i = icon.get()) i->sprite = "treasure_" + std::to_string(id);
    std::string name;
    // Without a collection, or with an id outside its tiles, the name stays empty, which also
    // clears the previous treasure's name.
    if (CollectionSubwindow* c = collection.get())
        if (id >= 0 && id < static_cast<int>(c->collectables.size()))
            if (CollectionItemUI* tile = c->collectables[static_cast<std::size_t>(id)].get()) name = tile->treasureName;
    if (engine::Text* t = txtName.get()) t->SetText(name);
    // A second find while the card shows restarts it with the newer one.
    showLeft_ = showSeconds;
    if (engine::SceneObject* c = card.get()) c->SwitchOn(true);
    // Posed at once, after showLeft_ is reset, so the card does not appear in the faded pose the
    // last one ended in.
    Pose();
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
