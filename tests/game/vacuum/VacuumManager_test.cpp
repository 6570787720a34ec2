/*
 * Checks how the vacuum's ten upgrade rows are filled in and how a chosen level reaches the hose,
 * the emitter, the cone and the saved preferences. The fixture writes only the end rows and the
 * costs; spawning the manager completes the rows between, so the table must be set before the
 * spawn. Setting a level then picks a row, applies it and saves the level under the field the
 * player stands on. The reach lands in a static that the tests read back, and the last test
 * completes bare tables with no world.
 */
#include "game/vacuum/VacuumManager.hpp"

#include <gtest/gtest.h>

#include "game/flow/GameManager.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "tests/testkit/TestKit.hpp"

using game::VacuumManager;
using game::VacuumUpdateData;

namespace {

class VacuumManagerTest : public ::testing::Test {
protected:
    VacuumManagerTest() {
        engine::SceneObject& managers = t.world.CreateObject("Managers");
        gm = &managers.AddComponent<game::GameManager>();
        engine::SceneObject& o = t.world.CreateObject("Vacuum");
        vacuum = &o.AddComponent<VacuumManager>();
        auto& rows = vacuum->vacuumUpgrades;
        rows.front() = {{1.0f, 0.4f, 2.0f}, 10.0f, 10, 0, 1.0f, 1.0f};
        rows.back() = {{3.0f, 0.9f, 5.0f}, 55.0f, 30, 999, 2.0f, 1.5f};
        // Overwrites the costs given above, 999 included, so row 4 costs 40 and row 9 costs 90.
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].levelCost = static_cast<int>(i) * 10;
        engine::SceneObject& ps = t.world.CreateObject("Suction", &o);
        vacuum->ps_invisibleParticle = &ps.AddComponent<engine::ParticleSystem>();
        engine::SceneObject& cone = t.world.CreateObject("Cone", &o);
        // The odd depth of 7 shows whether a change scales the cone on all axes or leaves its z
        // alone.
        cone.transform().SetScale({1.0f, 1.0f, 7.0f});
        vacuum->vfxParticleSuck = &cone;
        t.world.Spawn(managers);
        t.world.Spawn(o);
    }
    testkit::TestWorld t;
    game::GameManager* gm = nullptr;
    VacuumManager* vacuum = nullptr;
};

// The burst step is (30 - 10) / 9, about 2.22, added to the previous row's already truncated
// value: 10, 12.22 to 12, 14.22 to 14. By row 8 that gives 26, where working from the first row
// would give 27. Reach is not truncated and rises by 5 a row.
TEST_F(VacuumManagerTest, TheTableIsCompletedWithTheTruncationAccumulated) {
    const int bursts[] = {10, 12, 14, 16, 18, 20, 22, 24, 26, 30};
    for (int i = 0; i < 10; ++i) {
        const VacuumUpdateData& row = vacuum->vacuumUpgrades[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.particleBurstCount, bursts[i]) << "row " << i;
        EXPECT_EQ(row.levelCost, i * 10) << "costs stay as authored";
        if (i > 0 && i < 9) {
            // Between the ends y and z are fixed values, not blends of 0.4 to 0.9 and 2 to 5; only
            // x is interpolated.
            EXPECT_FLOAT_EQ(row.particleScale.y, 0.15f);
            EXPECT_FLOAT_EQ(row.particleScale.z, 1.0f);
            EXPECT_NEAR(row.ropeLength, 10.0f + 5.0f * static_cast<float>(i), 1e-4f);
            EXPECT_NEAR(row.particleScale.x, 1.0f + 2.0f / 9.0f * static_cast<float>(i), 1e-4f);
        }
    }
    EXPECT_EQ(vacuum->vacuumUpgrades.back().particleScale, glm::vec3(3.0f, 0.9f, 5.0f)) << "the ends keep their values";
    EXPECT_EQ(vacuum->vacuumUpgrades.front().particleScale, glm::vec3(1.0f, 0.4f, 2.0f));
}

TEST_F(VacuumManagerTest, ReachesRiseByLevelAndTheTopLevelReachesSixty) {
    for (int level = 0; level < 9; ++level) {
        vacuum->SetVacuumLength(level);
        EXPECT_NEAR(game::RopeLengthChecker::maxDistance, 10.0f + 5.0f * static_cast<float>(level), 1e-4f) << level;
        EXPECT_NEAR(VacuumManager::GetLengthAtLevel(level), game::RopeLengthChecker::maxDistance, 1e-6f);
    }
    // The top level departs from the table: level 8 reaches 50, and level 9 jumps to 60.
    vacuum->SetVacuumLength(9);
    EXPECT_FLOAT_EQ(game::RopeLengthChecker::maxDistance, 60.0f) << "not the last row's 55";
    EXPECT_FLOAT_EQ(VacuumManager::GetLengthAtLevel(9), 60.0f);
    EXPECT_EQ(VacuumManager::GetLengthCostAtLevel(4), 40);
    EXPECT_EQ(VacuumManager::GetStrengthCostAtLevel(4), 40) << "both upgrades cost the same";
    // Strength is reported as the row's burst count, 30 in the last row.
    EXPECT_FLOAT_EQ(VacuumManager::GetStrengthAtLevel(9), 30.0f);
}

TEST_F(VacuumManagerTest, LevelsAreSavedUnderTheStandingFieldEvenWhenUnchanged) {
    gm->playerCurrentStandingFieldLevel = 2;
    vacuum->SetVacuumLength(3);
    EXPECT_EQ(t.prefs.GetInt("2_VACUUM_LENGTH"), 3);
    // The saved level and the reach are both spoiled behind the manager's back, so a second call
    // with the same level passes only if it does its full work again.
    t.prefs.SetInt("2_VACUUM_LENGTH", 0);
    game::RopeLengthChecker::maxDistance = 1.0f;
    vacuum->SetVacuumLength(3);
    EXPECT_EQ(t.prefs.GetInt("2_VACUUM_LENGTH"), 3) << "re-saved";
    EXPECT_NEAR(game::RopeLengthChecker::maxDistance, 25.0f, 1e-4f) << "re-applied";
    // The field number goes into the key as it is, so -1 gives a key of its own and leaves field 2
    // untouched.
    gm->playerCurrentStandingFieldLevel = -1;
    vacuum->SetVacuumStrength(5);
    EXPECT_EQ(t.prefs.GetInt("-1_VACUUM_STRENGTH"), 5);
    EXPECT_FALSE(t.prefs.HasKey("2_VACUUM_STRENGTH"));
}

TEST_F(VacuumManagerTest, StrengthSetsTheFirstBurstTheEmitterAndTheConeUniformly) {
    vacuum->SetVacuumStrength(9);
    auto* ps = vacuum->ps_invisibleParticle.get();
    // Stops the test before bursts[0] is read from an empty list.
    ASSERT_FALSE(ps->bursts.empty());
    EXPECT_EQ(ps->bursts[0].count, 30);
    EXPECT_EQ(ps->shapeScale, glm::vec3(3.0f, 0.9f, 5.0f));
    // All three axes become 2, so the depth of 7 from the fixture is replaced.
    EXPECT_EQ(vacuum->vfxParticleSuck->transform().scale(), glm::vec3(2.0f));
    EXPECT_EQ(vacuum->GetParticleCone(), vacuum->vfxParticleSuck.get());
}

TEST_F(VacuumManagerTest, ChangingAllAttributesKeepsTheConesDepthAndIgnoresTheTopLevelRule) {
    vacuum->ChangeAllParticleAttributes(vacuum->vacuumUpgrades.back());
    EXPECT_EQ(vacuum->vfxParticleSuck->transform().scale(), glm::vec3(2.0f, 2.0f, 7.0f));
    // This call takes a row and not a level, so the row's own 55 is applied and not the 60 of the
    // top level.
    EXPECT_FLOAT_EQ(game::RopeLengthChecker::maxDistance, 55.0f);
    EXPECT_EQ(vacuum->ps_invisibleParticle->bursts[0].count, 30);
}

TEST(VacuumTableTest, ShortTablesAreLeftAsTheyAre) {
    // Two rows are both ends, so there is nothing between them to fill in.
    VacuumUpdateData rows[2] = {{{1, 1, 1}, 5, 1, 0, 1, 1}, {{2, 2, 2}, 9, 9, 0, 2, 2}};
    VacuumManager::CompleteTable(rows, 2);
    EXPECT_EQ(rows[0].particleBurstCount, 1);
    EXPECT_EQ(rows[1].particleBurstCount, 9);
    // The smallest table with a row to complete: its burst is 3 / 2 = 1.5, cut to 1, and its reach
    // 4 / 2 = 2.
    VacuumUpdateData three[3] = {{{0, 0, 0}, 0, 0, 0, 0, 0}, {}, {{2, 2, 2}, 4, 3, 0, 2, 2}};
    VacuumManager::CompleteTable(three, 3);
    EXPECT_EQ(three[1].particleBurstCount, 1) << "1.5 truncated";
    EXPECT_FLOAT_EQ(three[1].ropeLength, 2.0f);
}

}  // namespace
