#include "game/economy/ProductFollowTarget.hpp"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/Transform.hpp"

namespace game {

void ProductFollowTarget::StartFollow(engine::Transform* newTarget) {
    target = newTarget;
    isFollowingTarget = true;
}

void ProductFollowTarget::OnFrame() {
    if (!isFollowingTarget) return;
    engine::Transform* goal = target.get();
    if (!goal) return;
    engine::Transform& self = transform();
    const glm::vec3 toTarget = goal->worldPosition() - self.worldPosition();
    const float distance = glm::length(toTarget);
    speed = std::min(distance, speed + kAcceleration);
    const glm::vec3 direction = distance > 0.00001f ? toTarget / distance : glm::vec3(0.0f);
    // The step is taken along the world direction to the target: bills are tilted flat, and moving
    // along their own axes would only turn the direction there and back again.
    self.SetWorldPosition(self.worldPosition() + direction * speed);
    if (distance < kArrivalDistance) isFollowingTarget = false;
}

}  // namespace game
