// Particle systems simulated on the CPU: rate and burst emission from a sphere, cone or box, start values,
// gravity, world or local space, live-particle access. Depends on the world, its random source, ParticleSimulator.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Random.hpp"

namespace engine {

class ParticleSimulator;

// One live particle, in its system's simulation space (world, or the emitter's position and rotation).
struct Particle {
    glm::vec3 position{0.0f};
    // Units per second, in the same space.
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 1.0f;
    // Seconds left; a particle whose remaining lifetime is 0 or less is removed.
    float lifeLeft = 0.0f;
    float lifetime = 0.0f;
};

// One burst of the emission: `count` particles at `time` seconds into each cycle. Bursts at or past the
// duration never fire.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// A start value drawn anew for each particle between min and max; a single number for a constant.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float value) : min(value), max(value) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleShape {
    // From inside a sphere of shapeRadius, moving outwards from its centre.
    Sphere,
    // From a disc of shapeRadius on the emitter's x/y plane, moving along +z, spread up to shapeAngle.
    Cone,
    // From inside a unit box about the emitter, moving along +z.
    Box,
};

class ParticleSystem : public Component {
public:
    bool playOnCreate = true;
    bool looping = true;
    // Seconds of one emission cycle.
    float duration = 5.0f;
    ParticleRange lifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    glm::vec4 startColor{1.0f};
    // Size and opacity at the end of a particle's life, as shares of its start values; in between they
    // go linearly with the life spent. At 0 a particle shrinks and fades to nothing as it dies, instead
    // of vanishing at full size.
    float sizeAtEnd = 1.0f;
    float alphaAtEnd = 1.0f;
    // Seconds of its motion a particle is drawn stretched over, a streak behind it; 0 a round dot.
    float trailTime = 0.0f;
    // Multiplies the simulator's gravity.
    float gravityScale = 0.0f;
    // Off: particles move with the emitter (its position and rotation; scale is left out). On: they
    // stay where they were born when the emitter moves.
    bool inWorldSpace = false;
    // Runs on real time, so effects keep moving while the game's time is paused.
    bool useUnscaledTime = false;
    // Emission past this many live particles is dropped. Storage for this many is kept, so the
    // simulation allocates nothing once it is made.
    int particleLimit = 1000;
    // When off, every Play starts the random sequence again from randomSeed, so the effect repeats.
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    // Particles per second while emitting.
    float emitRate = 10.0f;
    std::vector<ParticleBurst> bursts;

    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    // Degrees from +z at the rim of the cone's disc; directions tilt less towards its centre.
    float shapeAngle = 25.0f;
    // Scale of the emitter shape (positions only, not directions).
    glm::vec3 shapeScale{1.0f};

    void OnCreate() override;
    void OnRemoved() override;

    // withChildren: also the particle systems on child objects, inactive ones included.
    // Starts the cycle from its beginning, unless already emitting.
    void Play(bool withChildren = true);
    // Stops emitting; live particles live out their lifetimes.
    void Stop(bool withChildren = true);
    // Removes the live particles at once; playing and emission carry on.
    void Clear(bool withChildren = true);
    // From Play until Stop; a system that does not loop also stops once its cycle is over and its last
    // particle has gone.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Seconds into the current cycle.
    float cycleTime() const { return cycleTime_; }

    // Emits at once from the shape, playing or not.
    void Emit(int count);
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Copies the live particles into `out` (reusing its storage) and answers how many there are.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles, up to particleLimit; those whose remaining lifetime is 0 or less are
    // removed at once.
    void SetParticles(std::span<const Particle> particles);
    // The live particles, for the render backend; valid until the system next changes.
    std::span<const Particle> particles() const { return {particles_.data(), particles_.size()}; }
    // The live particles to change in place (steer, recolour); valid until the system next changes.
    std::span<Particle> editableParticles() { return {particles_.data(), particles_.size()}; }
    // How big and in what colour a particle is drawn now, its start values taken down towards
    // sizeAtEnd and alphaAtEnd with the share of its life spent.
    float DrawnSize(const Particle& p) const;
    glm::vec4 DrawnColor(const Particle& p) const;
    // From simulation space to world space: the emitter's position and rotation now, or the identity.
    glm::mat4 simulationToWorld() const;

    // Moves the system on by a frame; the simulator calls it once a frame for active systems.
    void Advance(float frameTime);

private:
    friend class ParticleSimulator;

    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // Gravity times the modifier, in simulation space.
        glm::vec3 gravity{0.0f};
    };
    Pose CurrentPose();
    void Prepare();
    void EmitAged(int count, float age, const Pose& pose);
    void RunEmission(float frameTime, const Pose& pose);

    ParticleSimulator* simulator_ = nullptr;
    std::size_t simulatorIndex_ = 0;
    std::vector<Particle> particles_;
    Random random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    // Fractions of a particle owed by the rate, carried from frame to frame.
    float rateCarry_ = 0.0f;
    // The part of a birth the simulator's density has owed so far.
    float densityCarry_ = 0.0f;
};

}  // namespace engine
