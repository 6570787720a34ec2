// Collider components: world shapes from the object's transform, and joining the Physics service.
// Depends on the engine core, the physics shapes and the Physics service.
#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Body.hpp"

namespace engine {

// Starts at the collider's own object, so a running body there wins over one on a parent. A body
// that is not running is passed over and the climb goes on. Physics picks the collider's role from
// the result.
Body* Collider::attachedBody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject().components())
            if (auto* body = Body::From(c.get()); body && body->isRunning()) return body;
    return nullptr;
}

Shape Collider::worldShape() const {
    const Transform& t = transform();
    const glm::vec3 center = t.LocalToWorld(params_.center);
    // Mirrored objects have negative scale; the absolute value keeps extents and radii from going
    // negative.
    const glm::vec3 scale = glm::abs(t.worldScale());
    switch (kind_) {
        case ColliderKind::Box:
            // Half extents: a size of 2 under a scale of 3 gives 3.
            return Shape::Box(center, glm::mat3_cast(t.worldRotation()), glm::abs(params_.size) * scale * 0.5f);
        case ColliderKind::Sphere:
            // A sphere cannot stretch into an ellipsoid, so the largest axis scale counts: radius
            // 0.5 under scale (1, 2, 1) gives 1.
            return Shape::Sphere(center, std::abs(params_.radius) * std::max(scale.x, std::max(scale.y, scale.z)));
        case ColliderKind::Capsule: {
            // The enum order X, Y, Z doubles as the vector index; for Y (1) the axes across are 2
            // and 0.
            const int along = static_cast<int>(params_.direction);
            const int across1 = (along + 1) % 3;
            const int across2 = (along + 2) % 3;
            const float radius = std::abs(params_.radius) * std::max(scale[across1], scale[across2]);
            // Distance from the centre to each cap's centre: height 2 and radius 0.5, unscaled,
            // give 0.5. The clamp turns a capsule shorter than its two caps into a sphere.
            const float half = std::max(std::abs(params_.height) * scale[along] * 0.5f - radius, 0.0f);
            glm::vec3 axis(0.0f);
            axis[along] = 1.0f;
            // Rotation only, since the scale is already in half.
            const glm::vec3 offset = t.worldRotation() * axis * half;
            return Shape::Capsule(center - offset, center + offset, radius);
        }
    }
    return Shape::Sphere(center, 0.0f);
}

void Collider::OnSwitchedOn() { Physics::Of(world()).Join(*this); }

void Collider::OnSwitchedOff() {
    if (physics_) physics_->Leave(*this);
}

void Collider::OnRemoved() {
    if (physics_) physics_->Forget(*this);
}

void Collider::SetParams(const ColliderShapeParams& params) {
    params_ = params;
    // Null during construction, when the parameters are just stored. Once joined, a static or
    // tracked collider is marked for refiling at the next sync; moving ones have their shape
    // recomputed at each sync anyway.
    if (physics_) physics_->ShapeChanged(*this);
}

BoxCollider::BoxCollider(glm::vec3 size, glm::vec3 center) : Collider(ColliderKind::Box) {
    ColliderShapeParams p;
    p.size = glm::abs(size);
    p.center = center;
    SetParams(p);
}

void BoxCollider::SetCenter(glm::vec3 center) {
    // Edits a copy of the whole block, so the other fields keep their values.
    ColliderShapeParams p = params();
    p.center = center;
    SetParams(p);
}

void BoxCollider::SetSize(glm::vec3 size) {
    ColliderShapeParams p = params();
    p.size = glm::abs(size);
    SetParams(p);
}

SphereCollider::SphereCollider(float radius, glm::vec3 center) : Collider(ColliderKind::Sphere) {
    ColliderShapeParams p;
    p.radius = std::abs(radius);
    p.center = center;
    SetParams(p);
}

void SphereCollider::SetCenter(glm::vec3 center) {
    ColliderShapeParams p = params();
    p.center = center;
    SetParams(p);
}

void SphereCollider::SetRadius(float radius) {
    ColliderShapeParams p = params();
    p.radius = std::abs(radius);
    SetParams(p);
}

CapsuleCollider::CapsuleCollider(float radius, float height, CapsuleAxis direction, glm::vec3 center)
    : Collider(ColliderKind::Capsule) {
    ColliderShapeParams p;
    p.radius = std::abs(radius);
    p.height = std::abs(height);
    p.direction = direction;
    p.center = center;
    SetParams(p);
}

void CapsuleCollider::SetCenter(glm::vec3 center) {
    ColliderShapeParams p = params();
    p.center = center;
    SetParams(p);
}

// The height is left as it is, even when below two radii. As worldShape does the clamping, radius
// and height can be set in either order with the same result.
void CapsuleCollider::SetRadius(float radius) {
    ColliderShapeParams p = params();
    p.radius = std::abs(radius);
    SetParams(p);
}

void CapsuleCollider::SetHeight(float height) {
    ColliderShapeParams p = params();
    p.height = std::abs(height);
    SetParams(p);
}

void CapsuleCollider::SetDirection(CapsuleAxis direction) {
    ColliderShapeParams p = params();
    p.direction = direction;
    SetParams(p);
}

}  // namespace engine
