// Rope colliders: shape setters that tell the collider world to rebuild, joining and leaving it.
// Depends on the engine core and RopeColliderWorld.
#include "engine/rope/RopeCollider.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/rope/RopeColliderWorld.hpp"

namespace engine {

void RopeCollider::SetBox(glm::vec3 size, glm::vec3 center) {
    kind_ = RopeColliderKind::Box;
    size_ = glm::abs(size);
    center_ = center;
    Changed();
}

void RopeCollider::SetSphere(float radius, glm::vec3 center) {
    kind_ = RopeColliderKind::Sphere;
    radius_ = std::abs(radius);
    center_ = center;
    Changed();
}

void RopeCollider::SetThickness(float thickness) {
    if (thickness == thickness_) return;
    thickness_ = thickness;
    Changed();
}

void RopeCollider::SetFriction(float friction) {
    if (friction == friction_) return;
    friction_ = friction;
    Changed();
}

void RopeCollider::Changed() {
    if (world_) world_->MarkDirty();
}

void RopeCollider::OnSwitchedOn() { RopeColliderWorld::For(world()).Add(*this); }

void RopeCollider::OnSwitchedOff() {
    if (world_) world_->Remove(*this);
}

RopeCollider::Pose RopeCollider::CurrentPose() const { return WorldPoseOf(transform()); }

RopeCollider::Pose RopeCollider::WorldPoseOf(const Transform& t) {
    // The same composition as Transform's world getters, in one walk instead of three.
    Pose pose{t.position(), t.rotation(), t.scale()};
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        pose.position = p->position() + p->rotation() * (p->scale() * pose.position);
        pose.rotation = p->rotation() * pose.rotation;
        pose.scale = p->scale() * pose.scale;
    }
    return pose;
}

}  // namespace engine
