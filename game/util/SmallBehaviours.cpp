/*
 * The position followers copy or derive their world position from a target or the player each
 * frame, and hold still while that source is missing. Beside them sit an orientation keeper, a
 * callback relay, particle helpers and a frame-rate label. The components work independently; the
 * static defined here, the ClearParticles instance, is claimed by the first one created.
 */
#include "game/util/SmallBehaviours.hpp"

#include <cmath>

#include "engine/anim/AnimationEvent.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "game/player/Player.hpp"

namespace game {

ClearParticles* ClearParticles::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { ClearParticles::instance = nullptr; });
}

void FollowObjectOnXZ::OnFrame() {
    engine::Transform* t = followTarget.get();
    if (!t) return;
    glm::vec3 goal = t->worldPosition();
    transform().SetWorldPosition({goal.x, transform().worldPosition().y, goal.z});
}

void FollowPlayerPosition::OnFrame() {
    if (Player::instance) transform().SetWorldPosition(Player::instance->transform().worldPosition());
}

void FollowTarget::OnFirstFrame() {
    // Points from follower to target and is subtracted again each frame: target at x 5 and
    // follower at x 2 give 3, so a target at 9 puts the follower at 6.
    if (engine::Transform* t = target.get()) offset = t->worldPosition() - transform().worldPosition();
}

void FollowTarget::OnFrame() {
    if (engine::Transform* t = target.get()) transform().SetWorldPosition(t->worldPosition() - offset);
}

void MantainXRotation::OnFrame() {
    engine::Transform* parent = transform().parent();
    glm::vec3 e = parent ? parent->worldAngles() : glm::vec3(0.0f);
    transform().SetWorldAngles({0.0f, e.y, e.z});
}

void AnimationEvent::Action() {
    // A listener may add listeners; call the ones present now.
    auto listeners = actionsList;
    for (auto& l : listeners)
        if (l) l();
}

void AnimationEvent::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "Action") Action();
}

void ClearParticles::OnCreate() {
    m_cam = Get<engine::Camera>();
    if (!instance) instance = this;
}

void ClearParticles::OnRemoved() {
    // A duplicate never took the slot, so its removal must not clear the first one's claim.
    if (instance == this) instance = nullptr;
}

void ClearParticles::OnFrame() {
    engine::ParticleSystem* system = ps.get();
    if (!system) return;
    for (engine::ParticleSystem* p : system->GetInChildren<engine::ParticleSystem>(true)) p->Clear();
}

void ParticleCollisionHandler::OnCreate() {
    world().time().targetFrameRate = 70;
    part = Get<engine::ParticleSystem>();
}

void FPSCounter::OnFrame() {
    const engine::Time& time = world().time();
    if (time.unscaledTime <= static_cast<double>(_timer)) return;
    if (time.unscaledFrameTime > 0.0f) {
        // Rounded up: a frame of 0.016 s gives 62.5, shown as 63. A zero frame time skips the
        // label, yet the timer still moves on.
        int fps = static_cast<int>(std::ceil(1.0f / time.unscaledFrameTime));
        if (engine::Text* label = _fpsText.get()) label->SetText("FPS: " + std::to_string(fps));
    }
    _timer = static_cast<float>(time.unscaledTime) + _hudRefreshRate;
}

}  // namespace game
