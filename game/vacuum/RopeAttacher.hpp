// A field's hose station: walking into its volume picks the vacuum up (the backpack slides onto the
// character's back, this field's hose becomes the carried one and starts simulating, the field's
// upgrades are loaded, the effects and sounds start, only the neighbouring fields stay active);
// walking out drops it where the character left the volume.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class SellArea;
class RopeLengthChecker;

class RopeAttacher : public engine::Component {
public:
    engine::Ref<engine::SceneObject> vacuumBackpack;
    engine::Ref<SellArea> correspondingArea;
    engine::Ref<RopeLengthChecker> ropeChecker;
    int fieldLevel = 0;
    engine::Ref<engine::SceneObject> dustParticles;
    engine::Ref<engine::SceneObject> grainParticles;

    static constexpr float kPayOutDelay = 0.75f;
    static constexpr float kBackpackSlide = 0.25f;

    void OnCreate() override;
    void OnOverlapBegin(engine::Collider& other) override;
    void OnOverlapEnd(engine::Collider& other) override;

    engine::Routine IE_DelayRopeLength();
    engine::Routine IE_BpMovement();
    void ToggleLevelsBasedOnStandingPosition();

private:
    void Pickup();
    void Drop();
    void SwitchHoseSimulation(bool on);
    engine::RoutineHandle delayRoutine;
    engine::RoutineHandle backpackRoutine;
};

}  // namespace game
