#include "game/flow/BlockingWall.hpp"

#include <algorithm>

#include "engine/anim/AnimationEvent.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace game {

void BlockingWall::OnSwitchedOn() {
    wallActive = true;
    if (!startsActive) SwitchWallActive(false);
}

void BlockingWall::OnFrame() {
    engine::Renderer* target = wallRenderer.get();
    if (!target) return;
    // The block read afresh each frame, so values set elsewhere on the renderer are carried over as
    // read; the scratch block keeps its room, so this allocates nothing.
    static const engine::ShaderProperty kOpenValue = engine::ShaderProperty::Of("_OpenValue");
    target->GetOverrideBlock(block_);
    block_.SetFloat(kOpenValue, roadBlockOpenValue);
    target->SetOverrideBlock(block_);
}

bool BlockingWall::SetAnimatedFloat(const std::string& property, float value) {
    if (property != "roadBlockOpenValue") return false;
    roadBlockOpenValue = std::clamp(value, 0.0f, 1.0f);
    return true;
}

void BlockingWall::OnAnimationEvent(const engine::AnimationEvent& event) {
    // Lets the opening clip close or open the wall at a keyed moment.
    if (event.functionName == "SwitchWallActivate")
        SwitchWallActivate();
    else if (event.functionName == "SwitchWallDeactivate")
        SwitchWallDeactivate(event.intParameter);
}

void BlockingWall::SwitchWallActive(bool activate) {
    // The authored animation decides what "Open" means for either state.
    if (auto* animator = Get<engine::Animator>()) animator->RaiseFlag("Open");
    wallActive = activate;
    if (auto* box = Get<engine::BoxCollider>()) box->SetEnabled(activate);
    if (fadeSign) StopRoutine(fadeSign);
    fadeSign = {};
    if (isRunning()) {
        fadeSign = StartRoutine(IE_FadeStopSign(activate, kSignFadeSeconds));
    } else if (auto* sign = sceneObject().FindInChildren<engine::SpriteRenderer>(true)) {
        // A wall that cannot run routines right now still has to show its state.
        sign->color = glm::vec4(1.0f, 1.0f, 1.0f, activate ? 1.0f : 0.0f);
    }
}

engine::Routine BlockingWall::IE_FadeStopSign(bool show, float duration) {
    co_await engine::NextFrame();
    engine::Ref<engine::SpriteRenderer> sign = sceneObject().FindInChildren<engine::SpriteRenderer>(true);
    if (!sign) co_return;
    const float start = sign->color.a;
    const float goal = show ? 1.0f : 0.0f;
    float t = 0.0f;
    while (t <= duration) {
        co_await engine::EndOfFrame();
        engine::SpriteRenderer* s = sign.get();
        if (!s) co_return;
        const float p = duration > 0.0f ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
        s->color = glm::vec4(1.0f, 1.0f, 1.0f, start + (goal - start) * p);
        // Clamping onto the duration makes the last step land exactly on the goal alpha.
        if (t == duration)
            t = duration + 1.0f;
        else
            t = std::min(t + world().time().frameTime(), duration);
    }
}

}  // namespace game
