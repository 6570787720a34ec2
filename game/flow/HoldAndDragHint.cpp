#include "game/flow/HoldAndDragHint.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"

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
    Show(elapsed_ >= showAfterSeconds && !touching);
    if (engine::UiRect* h = hand.get()) {
        const float phase = std::sin(elapsed_ * swingsPerSecond * 6.2831853f);
        h->anchorOffset = handHome_ + glm::vec2(phase * swingWidth, 0.0f);
    }
}

}  // namespace game
