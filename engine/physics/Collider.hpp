// Collider components: boxes, spheres and capsules placed by their object's transform, solid walls or
// triggers. Depends on the engine core and the physics shapes; they join the world's Physics service.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/physics/Shapes.hpp"

namespace engine {

class Physics;
class Body;

enum class ColliderKind : std::uint8_t { Box, Sphere, Capsule };
enum class CapsuleAxis : std::uint8_t { X, Y, Z };

// What a collider's shape is made of, in the object's local space. Kept in one block so a destroyed
// collider's stand-in can carry the same shape.
struct ColliderShapeParams {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule, caps included
    CapsuleAxis direction = CapsuleAxis::Y;
};

// A collider without a Body on its object or up its parent chain is static: it sits in the
// physics grid and never pairs with another static collider. Enabling, disabling or destroying it, or
// moving its object, takes effect at the next physics step.
class Collider : public Component {
public:
    // Read at every step: a gate may turn its blocking wall into a trigger (or back) at any time.
    bool isTrigger = false;

    ColliderKind kind() const { return kind_; }
    // The component as a collider, or null (without a dynamic_cast).
    static Collider* From(Component* c) {
        return c && c->engineKind() == EngineKind::Collider ? static_cast<Collider*>(c) : nullptr;
    }
    // The running Body on this object or the nearest one up the parent chain; null when static.
    Body* attachedBody() const;
    // World-space shape and bounds from the object's transform now (position, rotation, lossy scale).
    Shape worldShape() const;
    Bounds bounds() const { return worldShape().bounds(); }

    void OnSwitchedOn() final;
    void OnSwitchedOff() final;
    void OnRemoved() final;

protected:
    explicit Collider(ColliderKind kind) : Component(EngineKind::Collider), kind_(kind) {}
    const ColliderShapeParams& params() const { return params_; }
    // Every change of the shape goes through here, so a static collider's grid cell is redone.
    void SetParams(const ColliderShapeParams& params);

private:
    friend class Physics;
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    ColliderKind kind_;
    ColliderShapeParams params_;
    Physics* physics_ = nullptr;
    std::uint32_t slot_ = kNoSlot;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderKind::Box) {}
    explicit BoxCollider(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));

    glm::vec3 center() const { return params().center; }
    glm::vec3 size() const { return params().size; }
    void SetCenter(glm::vec3 center);
    // Negative sizes count as positive.
    void SetSize(glm::vec3 size);
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderKind::Sphere) {}
    explicit SphereCollider(float radius, glm::vec3 center = glm::vec3(0.0f));

    glm::vec3 center() const { return params().center; }
    float radius() const { return params().radius; }
    void SetCenter(glm::vec3 center);
    void SetRadius(float radius);
};

// Height is end to end, caps included; a height below two radii makes a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderKind::Capsule) {}
    CapsuleCollider(float radius, float height, CapsuleAxis direction = CapsuleAxis::Y,
                    glm::vec3 center = glm::vec3(0.0f));

    glm::vec3 center() const { return params().center; }
    float radius() const { return params().radius; }
    float height() const { return params().height; }
    CapsuleAxis direction() const { return params().direction; }
    void SetCenter(glm::vec3 center);
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(CapsuleAxis direction);
};

}  // namespace engine
