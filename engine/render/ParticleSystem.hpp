// Particle systems: playing state for now; emission and simulation join when the effects need them.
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

private:
    bool playing_ = false;
};

}  // namespace engine
