// A level's display of how much sand has been removed: a percentage label and a fill object sliding
// from its empty place to its full place, one cell's share per removed cell. Only a display.
#pragma once
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class ColliderSpheres;

class SandPercentage : public engine::Component {
public:
    engine::Ref<engine::Text> percentageText;
    engine::Ref<engine::SceneObject> sandFill;
    engine::Ref<ColliderSpheres> spheresInLevel;
    engine::Ref<engine::Transform> sandInitPos;
    engine::Ref<engine::Transform> sandEndPos;
    float completePercentage = 0.0f;
    int totalSpheresInLevel = 0;
    float advancementRate = 0.0f;

    void OnCreate() override;
    void AdvancePercentage();
};

// Pulls every live particle of its system straight towards a target at a fixed speed.
class ParticleAbsorb : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;
    std::vector<engine::Particle> particles;
    engine::Ref<engine::Transform> target;
    float speed = 1.0f;

    void OnSwitchedOn() override { ps = Get<engine::ParticleSystem>(); }
    void OnFrame() override;
};

}  // namespace game
