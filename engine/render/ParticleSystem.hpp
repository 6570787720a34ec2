// Particle systems: playing state and a live-particle count for now; simulation joins when the
// effects need it.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

// One burst of the emission: `count` particles at `time` seconds into the system's cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

class ParticleSystem : public Component {
public:
    bool playOnCreate = true;
    glm::vec4 startColor{1.0f};
    // Scale of the emitter shape.
    glm::vec3 shapeScale{1.0f};
    std::vector<ParticleBurst> bursts;

    void OnCreate() override { playing_ = playOnCreate; }
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    void Emit(int count) { liveParticles_ += count > 0 ? count : 0; }
    // Removes every live particle of this system (not of its children).
    void Clear() { liveParticles_ = 0; }
    int particleCount() const { return liveParticles_; }

private:
    bool playing_ = false;
    int liveParticles_ = 0;
};

}  // namespace engine
