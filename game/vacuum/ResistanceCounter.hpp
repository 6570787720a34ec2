// A sand cell: lets the hose lie on it while a hose trigger volume overlaps it, and under the suction
// checks each physics step how far the surface above it has been dug away (from the readback); dug deep
// enough, it makes one money bill at the carried hose's sell point, advances the level's progress,
// counts towards the first guidance step and switches itself off for good.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/vacuum/ColliderSpheres.hpp"

namespace game {

class SandPercentage;
class SetInteractiveShaderEffects;

class ResistanceCounter : public engine::Component {
public:
    ColliderSpheres::Sphere sphere;
    engine::Ref<SetInteractiveShaderEffects> m_shaderEffects;
    engine::Ref<SandPercentage> m_sandPercentage;
    int frameCount = 0;
    bool isTriggering = false;

    static engine::Ref<engine::ParticleSystem> dustParticles;
    static engine::Ref<engine::ParticleSystem> grainParticles;
    // Cells removed while the first guidance step is not done; memory only.
    static int moneyCreated;
    static constexpr int kGuidanceCells = 55;

    void OnCreate() override;
    void OnOverlapBegin(engine::Collider& other) override;
    void OnOverlapStay(engine::Collider& other) override;
    void OnOverlapEnd(engine::Collider& other) override;
    void OnSwitchedOff() override;

    // Whether a surface byte says the sand above the cell is dug away.
    static bool IsDug(int surfaceByte) { return 1.0f - static_cast<float>(surfaceByte) / 255.0f <= 0.55f; }
    // The surface byte for rows of `rowBytes` bytes, or -1 while the readback holds no such byte yet.
    int SurfaceByte(int rowBytes) const;

private:
    void RemoveCell();
    void SetRopeContact(bool on);
};

}  // namespace game
