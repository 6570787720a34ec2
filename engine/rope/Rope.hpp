// The hose rope: a chain of particles joined by elements, its ends pinned to moving transforms, stepped
// by the RopeSolver on its parent object. Depends on the engine core (components, transforms, handles).
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class RopeSolver;

// One structural segment: two of the rope's particles (actor indices) and the distance kept between them.
// Elements are ordered from the rope's start to its end, each one's second particle the next one's first.
struct RopeElement {
    int first = -1;
    int second = -1;
    float restLength = 0.0f;
};

// The element under a normalised coordinate, and where the coordinate falls inside it (0 at its first
// particle, 1 at its second).
struct RopeElementAt {
    std::size_t index = 0;
    RopeElement element;
    float localMu = 0.0f;
};

// Distance constraint in solver indices, rebuilt from the elements.
struct RopeDistanceConstraint {
    int a = -1;
    int b = -1;
    float restLength = 0.0f;
};

// Bending: the middle particle of two consecutive elements is kept near the midpoint of the outer two.
struct RopeBendConstraint {
    int a = -1;
    int middle = -1;
    int b = -1;
};

class Rope : public Component {
public:
    // Read when the rope is built (on creation, or by Rebuild).
    // Target element length: a longer rope gets more particles, not longer elements.
    float resolution = 0.3f;
    // Rest length at build; zero or less takes the distance between the attachments.
    float initialLength = 0.0f;
    // Longest rest length the particle pool is sized for; beyond it elements stretch past the resolution.
    float maxLength = 80.0f;
    float particleMass = 0.1f;

    // Read every step.
    float thickness = 0.05f;  // radius of the hose for ground and collider contact
    // The pinned ends follow these transforms exactly; an empty handle leaves that end free.
    Ref<Transform> startAttachment;
    Ref<Transform> endAttachment;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool groundEnabled = true;
    float groundHeight = 0.0f;
    float groundFriction = 0.6f;
    // Bending resistance; off by default, a hose on sand should drape.
    bool bendingEnabled = false;
    float bendCompliance = 1e-4f;

    void OnCreate() override;
    void OnRemoved() override;

    // Lays the rope out again from the authoring fields (between the attachments, or straight along the
    // object's +x when it has none).
    void Rebuild();
    bool built() const { return !elements_.empty(); }
    RopeSolver* solver() const { return solver_; }

    // Sum of the distances between consecutive particles along the elements, as they are now.
    float CurrentLength() const;
    float restLength() const { return restLength_; }
    // The coordinate is clamped to 0..1 and measured along the rest length.
    RopeElementAt ElementAt(float mu) const;
    glm::vec3 ParticleWorldPosition(int actorIndex) const;

    const std::vector<RopeElement>& elements() const { return elements_; }
    // Direct edits of the elements take effect through RecalculateRestLength and RebuildConstraints.
    std::vector<RopeElement>& mutableElements() { return elements_; }
    // Rest positions lay the rope straight along local +x from its start, at the elements' rest lengths.
    void RecalculateRestPositions();
    glm::vec3 restPosition(int actorIndex) const;
    float RecalculateRestLength();
    void RebuildConstraints();
    // Changes one element's rest length and its constraint without a rebuild.
    void SetElementRestLength(std::size_t element, float restLength);

    // Structure changes that keep the shape: the new particle is placed on the element, at the
    // proportion of the first part's rest length. Answers the new particle, or -1 when the pool is empty.
    int SplitElement(std::size_t element, float firstRestLength);
    // Joins an element with the next one, deactivating the particle they share; the joined element
    // keeps the sum of their rest lengths. False when there is no next element.
    bool MergeWithNext(std::size_t element);

    // Particles, by actor index (0 .. particleCapacity()-1).
    std::size_t particleCapacity() const { return solverIndices_.size(); }
    std::size_t activeParticleCount() const { return activeCount_; }
    bool IsParticleActive(int actorIndex) const;
    // Activation only changes whether the particle is simulated; placing it in the chain is the caller's.
    bool ActivateParticle(int actorIndex);
    bool DeactivateParticle(int actorIndex);
    // Position, previous position, velocity, inverse mass and rest position; not the active state.
    // The particle utilities answer false for an index outside the pool.
    bool CopyParticle(int fromActorIndex, int toActorIndex);
    // Moves a particle without giving it velocity.
    bool TeleportParticle(int actorIndex, glm::vec3 worldPosition);
    // Lays the chain along a polyline of at least two points, each particle at its rest length along it
    // from the one before and without velocity (past the end the last leg is followed on). Gives where
    // the chain then starts and ends, for its attachments; a shorter polyline moves nothing.
    std::pair<glm::vec3, glm::vec3> LayAlong(const std::vector<glm::vec3>& path);
    glm::vec3 ParticleVelocity(int actorIndex) const;
    float ParticleInverseMass(int actorIndex) const;
    int solverIndex(int actorIndex) const;
    const std::vector<int>& solverIndices() const { return solverIndices_; }
    int firstParticle() const { return elements_.empty() ? -1 : elements_.front().first; }
    int lastParticle() const { return elements_.empty() ? -1 : elements_.back().second; }

    const std::vector<RopeDistanceConstraint>& distanceConstraints() const { return distance_; }
    const std::vector<RopeBendConstraint>& bendConstraints() const { return bend_; }

    // Changes whenever particles move or the chain changes, so derived data (the smoothed path) knows
    // when to redo itself. The structure version changes only with the chain.
    std::uint64_t version() const { return version_; }
    std::uint64_t structureVersion() const { return structureVersion_; }

private:
    friend class RopeSolver;

    bool ValidParticle(int actorIndex) const;
    // Particle placement for Rebuild, in world space.
    void LayOut(std::size_t count);
    void ResetPool(std::size_t capacity);

    RopeSolver* solver_ = nullptr;
    std::vector<int> solverIndices_;
    std::vector<RopeElement> elements_;
    std::vector<glm::vec3> restPositions_;
    std::vector<int> freeParticles_;
    std::vector<RopeDistanceConstraint> distance_;
    std::vector<RopeBendConstraint> bend_;
    std::size_t activeCount_ = 0;
    float restLength_ = 0.0f;
    std::uint64_t version_ = 0;
    std::uint64_t structureVersion_ = 0;
};

}  // namespace engine
