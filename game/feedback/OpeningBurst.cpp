/*
 * Moves its own object to the given point and has its particle systems emit one burst there,
 * reached through a static reference to the component created last.
 */
#include "game/feedback/OpeningBurst.hpp"

#include "engine/core/Statics.hpp"

namespace game {

engine::Ref<OpeningBurst> OpeningBurst::instance;
namespace {
engine::StaticReset g_reset([] { OpeningBurst::instance = nullptr; });
}  // namespace

void OpeningBurst::OnCreate() { instance = this; }

void OpeningBurst::OnRemoved() {
    if (instance.get() == this) instance = nullptr;
}

void OpeningBurst::Play(glm::vec3 at) {
    ++played_;
    transform().SetWorldPosition(at);
    if (engine::ParticleSystem* p = particles.get()) p->Emit(count);
    // Integer halving: the default 80 gives 40.
    if (engine::ParticleSystem* g = glitter.get()) g->Emit(count / 2);
}

}  // namespace game
