// An interface arrow that turns on screen to point from the player towards a target.
#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/ui/UiRect.hpp"

namespace game {

class TargetingArrow : public engine::Component {
public:
    engine::Ref<engine::Animator> anmtr;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::UiRect> rectTrans;

    void SetTarget(engine::Transform* t) { target = t; }
    void Toggle(bool on);
    void LookAtTarget();
    void OnFrame() override { LookAtTarget(); }
};

}  // namespace game
