// Rope colliders: boxes and spheres in their object's local space that ropes rest on and are pushed out
// of, inflated by a contact thickness. Depends on the engine core; they join the world's RopeColliderWorld.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class RopeColliderWorld;

enum class RopeColliderKind : std::uint8_t { Box, Sphere };

// A collider only counts while it is enabled on an active object. Its shape, thickness and friction go
// through setters so the colliders' grid knows to rebuild; moving its object is noticed at the next step.
class RopeCollider : public Component {
public:
    RopeCollider() : Component(EngineKind::RopeCollider) {}
    // The component as a rope collider, or null (without a dynamic_cast).
    static RopeCollider* From(Component* c) {
        return c && c->engineKind() == EngineKind::RopeCollider ? static_cast<RopeCollider*>(c) : nullptr;
    }

    RopeColliderKind kind() const { return kind_; }
    glm::vec3 center() const { return center_; }
    glm::vec3 size() const { return size_; }
    float radius() const { return radius_; }
    float thickness() const { return thickness_; }
    float friction() const { return friction_; }

    // Negative sizes and radii count as positive.
    void SetBox(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
    void SetSphere(float radius, glm::vec3 center = glm::vec3(0.0f));
    // Inflates the shape for rope contact, so a hose lies on a cell's surface rather than in it.
    void SetThickness(float thickness);
    void SetFriction(float friction);

    void OnSwitchedOn() override;
    void OnSwitchedOff() override;

    // A transform's pose; the world one walks the parent chain once.
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        bool operator==(const Pose& o) const {
            return position == o.position && rotation == o.rotation && scale == o.scale;
        }
    };
    Pose CurrentPose() const;
    static Pose WorldPoseOf(const Transform& t);

private:
    friend class RopeColliderWorld;
    void Changed();

    RopeColliderKind kind_ = RopeColliderKind::Box;
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
    float radius_ = 0.5f;
    float thickness_ = 0.0f;
    float friction_ = 0.4f;
    RopeColliderWorld* world_ = nullptr;
    // Its place among the world's colliders, and when it joined them: colliders are visited in the order
    // they joined, wherever they sit.
    std::uint32_t index_ = 0;
    std::uint64_t joined_ = 0;
    // Its transform is watched by the collider world it is filed in.
    bool watched_ = false;
};

}  // namespace engine
