// The per-world service that advances every particle system once a frame, in the animation phase
// (after OnFrame and the frame's routines, before OnLateFrame). Depends on the world and ParticleSystem.
#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/World.hpp"

namespace engine {

class ParticleSystem;

class ParticleSimulator : public World::ServiceBase {
public:
    explicit ParticleSimulator(World& world);
    ParticleSimulator(const ParticleSimulator&) = delete;
    ParticleSimulator& operator=(const ParticleSimulator&) = delete;

    // The world's simulator, made on first use.
    static ParticleSimulator& Of(World& world);

    // The pull that gravityScale scales, in world space; the same as the physics default.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // The share of each system's births that happen, 0 to 1: below 1 every effect thins evenly
    // (bursts, streams and direct emission alike), for players who want less motion on screen.
    float density = 1.0f;

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    std::size_t systemCount() const;

    // Runs from the world's animation phase. Systems on inactive objects keep their particles, frozen.
    void Update();

private:
    World& world_;
    std::vector<ParticleSystem*> systems_;
    bool dirty_ = false;
};

}  // namespace engine
