// The moment a gate's wall opens: a burst of sparks where the wall stood, from one particle system the
// world keeps for it and moves to each gate as it opens.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game {

class OpeningBurst : public engine::Component {
public:
    static engine::Ref<OpeningBurst> instance;

    engine::Ref<engine::ParticleSystem> particles;
    // May be empty: a second colour thrown with the sparks, half as many.
    engine::Ref<engine::ParticleSystem> glitter;
    // Sparks in one burst (the reduced-motion setting thins them, as it does every effect).
    int count = 80;

    void Play(glm::vec3 at);
    int played() const { return played_; }

    void OnCreate() override;
    void OnRemoved() override;

private:
    int played_ = 0;
};

}  // namespace game
