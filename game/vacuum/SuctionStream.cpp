#include "game/vacuum/SuctionStream.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

namespace {

// The height of the sand's top: grains lift from just above it, not from inside the sand where the
// suction volume's centre lies.
constexpr float kSandTop = 0.4f;
// Below a frame's length of life left, a particle is sent the rest of the way at once.
constexpr float kShortestLifeLeft = 1.0f / 120.0f;
// Below 1 the pull quickens towards the end of a particle's life (1 would be an even glide).
constexpr float kPull = 0.6f;

engine::ParticleSystem* SystemNamed(engine::World& world, const char* name) {
    engine::SceneObject* o = world.FindByName(name);
    return o ? o->Get<engine::ParticleSystem>() : nullptr;
}

// Puffs of the cell's colour that rise a little from the dug cell and fade as they go.
void LookOfDust(engine::ParticleSystem& dust) {
    dust.inWorldSpace = true;
    dust.shape = engine::ParticleShape::Sphere;
    dust.shapeRadius = 0.25f;
    dust.startSpeed = {0.2f, 0.6f};
    // Negative: the warm air off the nozzle lifts the dust instead of letting it fall.
    dust.gravityScale = -0.04f;
    dust.lifetime = {0.45f, 0.75f};
    dust.startSize = {2.0f, 3.0f};
    dust.sizeAtEnd = 0.0f;
    dust.alphaAtEnd = 0.0f;
}

// Grains of the cell's colour from the sand under the nozzle; their way is steered into the mouth.
void LookOfGrain(engine::ParticleSystem& grain, float reach) {
    grain.inWorldSpace = true;
    grain.shape = engine::ParticleShape::Sphere;
    grain.shapeRadius = reach;
    // A flat disc over the sand rather than a ball half sunk in it.
    grain.shapeScale = {1.0f, 0.15f, 1.0f};
    grain.startSpeed = 0.0f;
    grain.gravityScale = 0.0f;
    grain.lifetime = {0.3f, 0.45f};
    grain.startSize = {0.8f, 1.2f};
    grain.sizeAtEnd = 0.0f;
    grain.alphaAtEnd = 0.0f;
    // Drawn as short streaks along their way, so a still picture shows where they are going.
    grain.trailTime = 0.1f;
}

// Faint streaks of drawn-in air round the mouth, always flowing while the hose is carried.
void LookOfAir(engine::ParticleSystem& air, float reach) {
    air.inWorldSpace = true;
    air.shape = engine::ParticleShape::Sphere;
    air.shapeRadius = reach;
    air.shapeScale = {1.0f, 0.5f, 1.0f};
    air.startSpeed = 0.0f;
    air.gravityScale = 0.0f;
    air.emitRate = 24.0f;
    air.lifetime = {0.3f, 0.45f};
    air.startSize = {0.5f, 0.8f};
    air.startColor = {1.0f, 1.0f, 1.0f, 0.45f};
    air.sizeAtEnd = 0.0f;
    air.alphaAtEnd = 0.0f;
    air.trailTime = 0.12f;
}

}  // namespace

void SuctionStream::OnCreate() { FindSystems(); }

void SuctionStream::OnFirstFrame() { FindSystems(); }

void SuctionStream::FindSystems() {
    if (!dust_)
        if (engine::ParticleSystem* dust = SystemNamed(world(), "DustParticles")) {
            LookOfDust(*dust);
            dust_ = dust;
        }
    if (!grain_)
        if (engine::ParticleSystem* grain = SystemNamed(world(), "GrainParticles")) {
            LookOfGrain(*grain, grainReach);
            grain_ = grain;
        }
    if (!air_) {
        VacuumManager* vacuum = VacuumManager::instance;
        engine::SceneObject* cone = vacuum ? vacuum->GetParticleCone() : nullptr;
        if (engine::ParticleSystem* air = cone ? cone->Get<engine::ParticleSystem>() : nullptr) {
            LookOfAir(*air, airReach);
            air_ = air;
        }
    }
}

glm::vec3 SuctionStream::Mouth() const { return transform().worldPosition() + mouthOffset; }

void SuctionStream::SteerInto(engine::ParticleSystem& system, glm::vec3 mouth) {
    // The mouth in the system's own space, where its particles move.
    const glm::vec3 to = glm::vec3(glm::inverse(system.simulationToWorld()) * glm::vec4(mouth, 1.0f));
    // Under a share of the way that is due in the life left: what is left shrinks as the life left to
    // the power kPull, so a grain creeps off the sand and is whipped into the mouth at the end.
    for (engine::Particle& p : system.editableParticles())
        p.velocity = kPull * (to - p.position) / std::max(p.lifeLeft, kShortestLifeLeft);
}

void SuctionStream::OnFrame() {
    const glm::vec3 mouth = Mouth();
    const glm::vec3 centre = transform().worldPosition();
    // Grains are born where the suction reaches the sand, whichever cell emits them.
    if (engine::ParticleSystem* grain = grain_.get(); grain && grain->sceneObject().active()) {
        grain->transform().SetWorldPosition({centre.x, kSandTop, centre.z});
        SteerInto(*grain, mouth);
    }
    if (engine::ParticleSystem* air = air_.get(); air && air->sceneObject().active()) {
        // Ahead of the mouth, wider with the suction's strength as the cone's scale grows.
        const glm::vec3 ahead = transform().worldRotation() * glm::vec3(0.0f, 0.0f, 0.6f);
        air->transform().SetWorldPosition(mouth + ahead);
        air->shapeRadius = airReach * std::max(air->transform().worldScale().x, 0.1f);
        SteerInto(*air, mouth);
    }
}

}  // namespace game
