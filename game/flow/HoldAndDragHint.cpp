#include "game/flow/HoldAndDragHint.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LoadingScreenWindow.hpp"
#include "game/ui/Window.hpp"

namespace game {

bool HoldAndDragHint::StepDone() {
    // A player who has already sucked sand has dragged: a save from before this step existed counts it.
    return SaveManager::IsTutorialDone(Tutorial::HoldAndDrag) || SaveManager::IsTutorialDone(Tutorial::SuckSand);
}

void HoldAndDragHint::Show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    if (engine::SceneObject* p = panel.get())
        if (auto* a = p->Get<engine::Animator>()) a->SetBool("isShown", on);
}

void HoldAndDragHint::OnFirstFrame() {
    if (engine::UiRect* h = hand.get()) handHome_ = h->anchorOffset;
    // The windows a player opens over the world; the HUD, the counters, the cover and the loading
    // screen are not among them.
    covering_.clear();
    for (Window* w : world().FindComponents<Window>(true))
        if (!dynamic_cast<GameplayWindow*>(w) && !dynamic_cast<CurrencyCounter*>(w) && !dynamic_cast<FadeWindow*>(w) &&
            !dynamic_cast<LoadingScreenWindow*>(w))
            covering_.emplace_back(w);
    done_ = StepDone();
    if (done_) {
        if (engine::SceneObject* p = panel.get()) p->SwitchOn(false);
    }
}

void HoldAndDragHint::OnFrame() {
    if (done_) return;
    elapsed_ += world().time().frameTime();
    if (Player::instance && glm::length(Player::instance->PlayerSpeed()) >= dragDistance) {
        done_ = true;
        SaveManager::SaveTutorialState(Tutorial::HoldAndDrag, true);
        Show(false);
        return;
    }
    // Out of the way while a finger is down: the joystick comes up right there.
    const bool touching = !engine::Input::Of(world()).fingers().empty();
    // Nor over an open window: a drag is not what the window asks for, and the hand would hide its words.
    bool windowOpen = false;
    for (const engine::Ref<Window>& w : covering_) windowOpen = windowOpen || (w && w->isShown());
    Show(elapsed_ >= showAfterSeconds && !touching && !windowOpen);
    if (engine::UiRect* h = hand.get()) {
        const float phase = std::sin(elapsed_ * swingsPerSecond * 6.2831853f);
        h->anchorOffset = handHome_ + glm::vec2(phase * swingWidth, 0.0f);
    }
}

}  // namespace game
