// The rope solver: owns its child ropes' particles and steps them with XPBD distance constraints in
// substeps (a plain chain solved whole each substep), against gravity, the ground and rope colliders. Depends on the engine core and RopeColliderWorld.
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "engine/rope/RopeColliderWorld.hpp"

namespace engine {

class Rope;
class RopeColliderWorld;

// Which rope, and which of its particles, a solver particle belongs to.
struct RopeParticleOwner {
    Rope* rope = nullptr;
    int actorIndex = -1;
};

class RopeSolver : public Component {
public:
    // For ropes not solved whole (bending on, or constraints that are not one chain): small substeps
    // converge a long stiff chain far better than more iterations of one big step, so most of the
    // budget goes into substeps.
    int substeps = 8;
    int iterations = 2;
    // Zero keeps the hose inextensible; raise it for a stretchy rope.
    float distanceCompliance = 0.0f;
    // Velocity lost per second (as a rate): enough that a loop hanging off a pin stops swinging within a
    // few seconds, little enough that a falling hose still falls.
    float damping = 1.0f;
    // A yank (an end jumping across the map) must not fling the hose.
    float maxSpeed = 25.0f;
    // A particle that moved slower than this over a step is put back where it started it and stopped:
    // a hose at rest is still, instead of creeping by rounding and constraint leftovers.
    float sleepSpeed = 0.02f;
    // A plain chain (no bending) is solved whole each substep, its distance constraints linearised as
    // one tridiagonal system, then swept `chainSweeps` times: that holds a long hose at its length in
    // far fewer substeps than sweeps alone. Anything else takes `substeps` and `iterations`.
    bool solveChainWhole = true;
    int chainSubsteps = 3;
    int chainSweeps = 1;
    // Extra reach of the contact search each step, past what the particle's speed covers.
    float contactSkin = 0.05f;

    void OnCreate() override;
    void OnRemoved() override;

    // One step of dt seconds for every running child rope.
    void Step(float dt);
    std::uint64_t stepCount() const { return stepCount_; }

    const std::vector<Rope*>& ropes() const { return ropes_; }
    // World-space particle data, by solver index.
    const std::vector<glm::vec3>& positions() const { return positions_; }
    const std::vector<glm::vec3>& prevPositions() const { return prevPositions_; }
    const std::vector<glm::vec3>& velocities() const { return velocities_; }
    const std::vector<float>& inverseMasses() const { return invMasses_; }
    std::size_t particleCount() const { return positions_.size(); }
    RopeParticleOwner OwnerOf(int solverIndex) const;
    // Contact candidates found in the last step (particle-collider pairs).
    std::size_t contactCandidateCount() const { return lastContactCount_; }
    // Steps skipped because the rope lay still and nothing it depends on changed: such a step would
    // have left every particle exactly where it was.
    std::uint64_t restingSteps() const { return restingSteps_; }

private:
    friend class Rope;

    // A contact candidate with what the substeps need of its collider, laid out in gather order.
    struct Contact {
        RopeColliderShape shape;
        // How close the particle's centre may come: the rope's radius and the collider's thickness.
        float reach;
    };
    // Everything a step of a rope reads besides its particles and constraints.
    struct StepInputs {
        std::uint64_t ropeVersion = 0;
        std::uint64_t structureVersion = 0;
        std::uint64_t collidersVersion = 0;
        float dt = 0.0f;
        bool startPinned = false;
        bool endPinned = false;
        glm::vec3 startTo{0.0f};
        glm::vec3 endTo{0.0f};
        glm::vec3 gravity{0.0f};
        float thickness = 0.0f;
        bool groundEnabled = false;
        float groundHeight = 0.0f;
        float groundFriction = 0.0f;
        bool bendingEnabled = false;
        float bendCompliance = 0.0f;
        int substeps = 0;
        int iterations = 0;
        float distanceCompliance = 0.0f;
        float damping = 0.0f;
        float maxSpeed = 0.0f;
        float sleepSpeed = 0.0f;
        float contactSkin = 0.0f;
        bool solveChainWhole = false;
        int chainSubsteps = 0;
        int chainSweeps = 0;
        bool operator==(const StepInputs&) const = default;
    };
    // A rope whose last step moved nothing: every free particle ended where it began, at rest. From
    // that state the same inputs and constraints make a step that moves nothing again.
    struct RestState {
        bool resting = false;
        StepInputs inputs;
        std::size_t contacts = 0;
        std::vector<RopeDistanceConstraint> distance;
        std::vector<RopeBendConstraint> bend;
    };

    // A block of `capacity` particles for the rope; answers its first solver index.
    int AddRope(Rope& rope, std::size_t capacity);
    void RemoveRope(Rope& rope);
    void StepRope(Rope& rope, RestState& rest, float dt);
    void GatherContacts(Rope& rope, float dt);
    template <bool Forward>
    void SolveDistances(const Rope& rope, float alpha);
    template <bool Inward, class Done>
    void SolveChain(const Rope& rope, float alpha, Done&& done);
    bool SolveChainWhole(const Rope& rope, float alpha);
    StepInputs Inputs(const Rope& rope, float dt) const;
    static bool SameConstraints(const Rope& rope, const RestState& rest);
    void SolveBending(const Rope& rope, float alpha);
    // What the end of a substep needs besides the particle.
    struct SubstepEnd {
        float h = 0.0f;
        float keep = 1.0f;
        float maxSpeed = 0.0f;
        float maxSpeed2 = 0.0f;
        bool ground = false;
        float floor = 0.0f;
        float groundFriction = 0.0f;
        float radius = 0.0f;
        glm::vec3 gravity{0.0f};
        bool integrate = false;
    };
    static bool Apart(const Contact& contact, float radius, glm::vec3 x);
    static void Collide(const Contact& contact, glm::vec3& x, glm::vec3& prev);
    void Finish(int k, const SubstepEnd& e);
    // Whether the distance constraints run as one unbroken chain through distinct particles; also
    // lists the free particles outside it.
    bool PlainChain(const Rope& rope);

    std::vector<Rope*> ropes_;
    // By rope, as ropes_.
    std::vector<RestState> rest_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> prevPositions_;
    std::vector<glm::vec3> velocities_;
    std::vector<float> invMasses_;
    std::vector<std::uint8_t> active_;
    std::vector<RopeParticleOwner> owners_;
    // Scratch of a step, sized with the particles: the inverse masses the constraints see (zero for
    // pinned and inactive particles).
    std::vector<float> weights_;
    std::vector<glm::vec3> stepStart_;
    std::vector<float> distanceLambdas_;
    // Scratch of the whole-chain solve, by constraint: direction, and the eliminated system's upper
    // diagonal and right-hand side.
    std::vector<glm::vec3> chainDirections_;
    std::vector<float> chainUpper_;
    std::vector<float> chainRight_;
    std::vector<float> bendLambdas_;
    std::vector<Contact> contacts_;
    // Each particle's run of contacts_, by solver index.
    std::vector<std::uint32_t> contactStart_;
    std::vector<std::uint32_t> contactEnd_;
    // Where each particle's contacts were searched, and how far round it.
    std::vector<glm::vec3> contactCentre_;
    std::vector<float> contactReach_;
    const Rope* gathering_ = nullptr;
    void GatherParticle(int k, glm::vec3 p, float reach);
    std::vector<std::uint32_t> chainMarks_;
    std::uint32_t chainStamp_ = 0;
    std::vector<int> loose_;
    RopeColliderWorld* colliders_ = nullptr;
    std::uint64_t stepCount_ = 0;
    std::uint64_t restingSteps_ = 0;
    std::size_t lastContactCount_ = 0;
};

}  // namespace engine
