/*
 * Turns an interface arrow each frame to the direction from player to target as the main camera
 * sees them. Showing it is a separate animator flag, so it goes on turning while hidden; with no
 * target it keeps its last rotation.
 */
#include "game/ui/TargetingArrow.hpp"

#include "engine/view/Camera.hpp"
#include "game/player/Player.hpp"
#include "game/util/Helper.hpp"

namespace game {

void TargetingArrow::Toggle(bool on) {
    if (engine::Animator* a = anmtr.get()) a->SetBool("isShown", on);
}

void TargetingArrow::LookAtTarget() {
    engine::Transform* goal = target.get();
    engine::UiRect* arrow = rectTrans.get();
    engine::Camera* camera = engine::Camera::main(world());
    if (!goal || !arrow || !camera || !Player::instance) return;
    glm::vec3 p = camera->WorldToView(Player::instance->transform().worldPosition());
    glm::vec3 t = camera->WorldToView(goal->worldPosition());
    glm::vec2 t2(t.x, t.y);
    glm::vec2 p2(p.x, p.y);
    // The second point lies beyond the target on the line from the player: player (1, 1) and
    // target (3, 2) give (5, 3).
    arrow->transform().SetWorldRotation(Helper::LookAt2D(t2, t2 + (t2 - p2)));
}

}  // namespace game
