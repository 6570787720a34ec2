/*
 * Holds the vacuum's upgrade table and applies its rows to the hose's reach, the suction particles
 * and the cone. Creation registers the instance and fills the rows between the first and the last;
 * after that the getters read costs and values by level. The two setters store a level, apply that
 * one attribute and save it under the field the player stands in. ChangeAllParticleAttributes
 * applies a whole row at once without storing or saving a level.
 */
#include "game/vacuum/VacuumManager.hpp"

#include <cassert>

#include "engine/core/Statics.hpp"
#include "game/flow/GameManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"

namespace game {

VacuumManager* VacuumManager::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { VacuumManager::instance = nullptr; });

constexpr int kLastLevel = VacuumManager::maxUpgradeLevel - 1;

// Callers must pass a level from 0 to kLastLevel while an instance exists; the assert is the only
// check on either.
const VacuumUpdateData& Row(int level) {
    assert(VacuumManager::instance && level >= 0 && level < VacuumManager::maxUpgradeLevel);
    return VacuumManager::instance->vacuumUpgrades[static_cast<std::size_t>(level)];
}

int StandingField() { return GameManager::instance ? GameManager::instance->playerCurrentStandingFieldLevel : 0; }
}  // namespace

void VacuumManager::OnCreate() {
    instance = this;
    CompleteTable(vacuumUpgrades.data(), static_cast<int>(vacuumUpgrades.size()));
}

void VacuumManager::OnRemoved() {
    if (instance == this) instance = nullptr;
}

// Spaces the inner rows evenly between the two end rows, which are only read. With five rows and
// rope lengths 10 and 30 at the ends, the step is 5 and the inner rows get 15, 20 and 25. Costs
// are not filled in, so each row keeps its own. Two rows or fewer have nothing between them, and
// leaving early also avoids dividing by zero for a single row.
void VacuumManager::CompleteTable(VacuumUpdateData* rows, int n) {
    if (n <= 2) return;
    const VacuumUpdateData& first = rows[0];
    const VacuumUpdateData& last = rows[n - 1];
    const float steps = static_cast<float>(n - 1);
    const float scaleStep = (last.particleScale.x - first.particleScale.x) / steps;
    const float vfxStep = (last.vfxParticleSuckScale - first.vfxParticleSuckScale) / steps;
    const float burstStep =
        (static_cast<float>(last.particleBurstCount) - static_cast<float>(first.particleBurstCount)) / steps;
    const float lengthStep = (last.ropeLength - first.ropeLength) / steps;
    const float thicknessStep = (last.ropeThickness - first.ropeThickness) / steps;
    for (int i = 1; i <= n - 2; ++i) {
        const VacuumUpdateData& p = rows[i - 1];
        VacuumUpdateData& r = rows[i];
        r.particleScale = {p.particleScale.x + scaleStep, 0.15f, 1.0f};
        r.vfxParticleSuckScale = p.vfxParticleSuckScale + vfxStep;
        // Each row adds to the row before, already truncated, so the loss accumulates.
        r.particleBurstCount = static_cast<int>(static_cast<float>(p.particleBurstCount) + burstStep);
        r.ropeLength = p.ropeLength + lengthStep;
        r.ropeThickness = p.ropeThickness + thicknessStep;
    }
}

float VacuumManager::GetLengthAtLevel(int level) {
    // The top level takes its reach from the constant instead of its row; ChangeParticleAttribute
    // makes the same exception, and the two must agree for the reach reported here to be the one
    // applied.
    if (level == kLastLevel) return kTopLevelReach;
    return Row(level).ropeLength;
}
int VacuumManager::GetLengthCostAtLevel(int level) { return Row(level).levelCost; }
float VacuumManager::GetStrengthAtLevel(int level) { return static_cast<float>(Row(level).particleBurstCount); }
int VacuumManager::GetStrengthCostAtLevel(int level) { return Row(level).levelCost; }

void VacuumManager::SetVacuumLength(int level) {
    // Stored first because ChangeParticleAttribute reads vacuumLength to recognise the top level.
    // A level outside the table makes at() throw before anything is saved.
    vacuumLength = level;
    ChangeParticleAttribute(UpgradeType::VACUUM_LENGTH, vacuumUpgrades.at(static_cast<std::size_t>(level)));
    SaveManager::SavePlayerUpgrade(StandingField(), UpgradeType::VACUUM_LENGTH, level);
}

void VacuumManager::SetVacuumStrength(int level) {
    vacuumStrength = level;
    ChangeParticleAttribute(UpgradeType::VACUUM_STRENGTH, vacuumUpgrades.at(static_cast<std::size_t>(level)));
    SaveManager::SavePlayerUpgrade(StandingField(), UpgradeType::VACUUM_STRENGTH, level);
}

void VacuumManager::ChangeParticleAttribute(UpgradeType type, const VacuumUpdateData& row) {
    switch (type) {
        case UpgradeType::VACUUM_LENGTH:
            RopeLengthChecker::maxDistance = vacuumLength == kLastLevel ? kTopLevelReach : row.ropeLength;
            break;
        case UpgradeType::VACUUM_STRENGTH:
            if (engine::ParticleSystem* ps = ps_invisibleParticle.get()) {
                // The count is written to the first burst, so a system without bursts is given a
                // default one to hold it.
                if (ps->bursts.empty()) ps->bursts.push_back({});
                ps->bursts[0].count = row.particleBurstCount;
                ps->shapeScale = row.particleScale;
            }
            if (engine::SceneObject* cone = vfxParticleSuck.get())
                cone->transform().SetScale(glm::vec3(row.vfxParticleSuckScale));
            break;
    }
}

void VacuumManager::ChangeAllParticleAttributes(const VacuumUpdateData& row) {
    engine::ParticleSystem* ps = ps_invisibleParticle.get();
    if (ps) ps->shapeScale = row.particleScale;
    if (engine::SceneObject* cone = vfxParticleSuck.get()) {
        // The cone's depth is kept and only its width and height follow the row, unlike the
        // strength upgrade above, which scales all three axes alike.
        float z = cone->transform().scale().z;
        cone->transform().SetScale({row.vfxParticleSuckScale, row.vfxParticleSuckScale, z});
    }
    if (RopeLengthChecker* checker = ropeLengthChecker.get()) checker->SetRopeThicknessScale(row.ropeThickness);
    RopeLengthChecker::maxDistance = row.ropeLength;
    if (ps) {
        if (ps->bursts.empty()) ps->bursts.push_back({});
        ps->bursts[0].count = row.particleBurstCount;
    }
}

}  // namespace game
