// What the player sees the suction do: the sand cells' dust puffs up and fades, the grains are drawn
// from the sand round the nozzle into its mouth, and the vacuum's cone of drawn-in air streams in with
// them. Every one of them shrinks and fades to nothing within its life, so nothing is left lying about.
// Sits on the suction volume; sets the look of the shared "DustParticles" and "GrainParticles" systems
// and of the vacuum's cone, and steers their particles each frame.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game {

class SuctionStream : public engine::Component {
public:
    // The mouth the grains and the air go into, above the suction volume's centre.
    glm::vec3 mouthOffset{0.0f, 0.45f, 0.0f};
    // How far round the mouth, over the sand, grains are lifted from (the suction's reach).
    float grainReach = 1.0f;
    // How far round the mouth the drawn-in air starts, at the weakest suction; the cone's scale widens it.
    float airReach = 1.3f;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // Where the mouth is now, in the world.
    glm::vec3 Mouth() const;
    // Gives a system's live particles the velocity that brings each into `mouth` as its life ends, faster
    // and faster as its death nears, so every one arrives as it shrinks to nothing.
    static void SteerInto(engine::ParticleSystem& system, glm::vec3 mouth);

private:
    void FindSystems();

    engine::Ref<engine::ParticleSystem> dust_;
    engine::Ref<engine::ParticleSystem> grain_;
    engine::Ref<engine::ParticleSystem> air_;
};

}  // namespace game
