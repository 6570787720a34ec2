// The Body component: gives its object (and the colliders under it) a velocity that the physics
// steps integrate, sliding along solid colliders. Depends on the engine core and the Physics service.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class Physics;

enum class BodyLocks : std::uint8_t {
    None = 0,
    LockX = 1 << 0,
    LockY = 1 << 1,
    LockZ = 1 << 2,
    // Bodies are not rotated by the steps; these only say so for code that reads them.
    LockTurnX = 1 << 3,
    LockTurnY = 1 << 4,
    LockTurnZ = 1 << 5,
    LockMove = LockX | LockY | LockZ,
    LockTurn = LockTurnX | LockTurnY | LockTurnZ,
    LockAll = LockMove | LockTurn,
};

constexpr BodyLocks operator|(BodyLocks a, BodyLocks b) {
    return static_cast<BodyLocks>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasAny(BodyLocks set, BodyLocks flags) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flags)) != 0;
}

// Each physics step a body that is not kinematic: takes gravity (when asked) and the forces added
// since the last step, is damped (v *= 1 / (1 + linearDamping * dt)), loses the frozen axes, and
// moves by velocity * dt, sliding along the solid colliders of other objects without ever passing
// through one. Its own solid colliders (on its object or on children without a Body of their
// own) are its shape. Hitting a wall removes the velocity going into it. A kinematic body moves only
// when code sets its transform; it pushes bodies it is moved into but is never pushed itself.
class Body : public Component {
public:
    Body() : Component(EngineKind::Body) {}
    // The component as a body, or null (without a dynamic_cast).
    static Body* From(Component* c) {
        return c && c->engineKind() == EngineKind::Body ? static_cast<Body*>(c) : nullptr;
    }

    glm::vec3 velocity{0.0f};
    float linearDamping = 0.0f;
    // Only divides the forces and impulses added below.
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = false;
    BodyLocks locks = BodyLocks::None;

    // A force (mass times acceleration) acting over the next physics step.
    void AddForce(glm::vec3 force) { pendingForce_ += force; }
    // A change of momentum, felt at once in velocity.
    void AddImpulse(glm::vec3 impulse) { velocity += impulse / (mass > 0.0f ? mass : 1.0f); }

    // For something code moves often that only ever meets bodies (a flying bill): the physics never
    // moves it (it is kinematic whatever `kinematic` says), and its colliders pair as static colliders
    // do, with colliders of other bodies only, but are filed in a grid of their own that follows each
    // move, so they never disturb the static grid. Takes effect at the next step.
    bool pairsAsStatic() const { return pairsAsStatic_; }
    void SetPairsAsStatic(bool pairsAsStatic);

    void OnSwitchedOn() final;
    void OnSwitchedOff() final;

private:
    friend class Physics;
    static constexpr std::uint32_t kNoIndex = 0xffffffffu;

    glm::vec3 pendingForce_{0.0f};
    Physics* physics_ = nullptr;
    std::uint32_t index_ = kNoIndex;
    // Its place among the bodies that joined since the last step.
    std::uint32_t newIndex_ = kNoIndex;
    bool pairsAsStatic_ = false;
    // pairsAsStatic as it was when the body joined the physics.
    bool joinedAsStatic_ = false;
};

}  // namespace engine
