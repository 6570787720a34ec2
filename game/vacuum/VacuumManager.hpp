// The vacuum the player carries: the upgrade table that maps hose-length and suction-strength levels
// to values, applied to the hose reach and the suction effects and saved per field on every change.
#pragma once
#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/upgrades/UpgradeType.hpp"

namespace game {

class RopeLengthChecker;

// One row of the upgrade table.
struct VacuumUpdateData {
    glm::vec3 particleScale{0.0f};
    float ropeLength = 0.0f;
    int particleBurstCount = 0;
    int levelCost = 0;
    float vfxParticleSuckScale = 0.0f;
    float ropeThickness = 0.0f;
};

class VacuumManager : public engine::Component {
public:
    static VacuumManager* instance;
    static constexpr int maxUpgradeLevel = 10;
    // The reach of the top length level, whatever its row says.
    static constexpr float kTopLevelReach = 60.0f;

    engine::Ref<engine::ParticleSystem> ps_invisibleParticle;
    engine::Ref<engine::SceneObject> vfxParticleSuck;
    engine::Ref<RopeLengthChecker> ropeLengthChecker;
    engine::Ref<engine::Transform> backpackAnchor;
    std::array<VacuumUpdateData, maxUpgradeLevel> vacuumUpgrades{};

    static float GetLengthAtLevel(int level);
    static int GetLengthCostAtLevel(int level);
    static float GetStrengthAtLevel(int level);
    static int GetStrengthCostAtLevel(int level);

    int VacuumLength() const { return vacuumLength; }
    void SetVacuumLength(int level);
    int VacuumStrength() const { return vacuumStrength; }
    void SetVacuumStrength(int level);

    void ChangeParticleAttribute(UpgradeType type, const VacuumUpdateData& row);
    void ChangeAllParticleAttributes(const VacuumUpdateData& row);
    engine::SceneObject* GetParticleCone() const { return vfxParticleSuck.get(); }

    // Fills the rows between the first and the last, each step added to the row before.
    static void CompleteTable(VacuumUpdateData* rows, int count);

    void OnCreate() override;
    void OnRemoved() override;

private:
    int vacuumLength = 0;
    int vacuumStrength = 0;
};

}  // namespace game
