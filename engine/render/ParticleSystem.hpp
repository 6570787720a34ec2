// Particle systems: playing state and a live-particle count for now; simulation joins when the
// effects need it.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {

class ParticleSystem : public Component {
public:
    bool playOnCreate = true;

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
