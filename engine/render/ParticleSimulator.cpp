// The particle simulator: the world's list of particle systems, advanced in the animation phase.
// Depends on the world and ParticleSystem.
#include "engine/render/ParticleSimulator.hpp"

#include "engine/render/ParticleSystem.hpp"

namespace engine {

ParticleSimulator::ParticleSimulator(World& world) : world_(world) {
    // Services live as long as their world, so the system never outlives the simulator.
    world_.AddSystem(FramePhase::Animate, [this] { Update(); });
}

ParticleSimulator& ParticleSimulator::Of(World& world) {
    if (auto* existing = world.Service<ParticleSimulator>()) return *existing;
    return world.AddService<ParticleSimulator>(world);
}

void ParticleSimulator::Add(ParticleSystem& system) {
    system.simulatorIndex_ = systems_.size();
    systems_.push_back(&system);
}

void ParticleSimulator::Remove(ParticleSystem& system) {
    // Left as a hole so an update in progress keeps its indices; closed after the update.
    if (system.simulatorIndex_ < systems_.size() && systems_[system.simulatorIndex_] == &system) {
        systems_[system.simulatorIndex_] = nullptr;
        dirty_ = true;
    }
}

std::size_t ParticleSimulator::systemCount() const {
    std::size_t n = 0;
    for (const ParticleSystem* s : systems_)
        if (s) ++n;
    return n;
}

void ParticleSimulator::Update() {
    const Time& time = world_.time();
    const std::size_t n = systems_.size();
    for (std::size_t i = 0; i < n; ++i) {
        ParticleSystem* s = systems_[i];
        if (!s || !s->isRunning()) continue;
        s->Advance(s->useUnscaledTime ? time.unscaledFrameTime : time.frameTime());
    }
    if (dirty_) {
        std::size_t out = 0;
        for (ParticleSystem* s : systems_)
            if (s) {
                s->simulatorIndex_ = out;
                systems_[out++] = s;
            }
        systems_.resize(out);
        dirty_ = false;
    }
}

}  // namespace engine
