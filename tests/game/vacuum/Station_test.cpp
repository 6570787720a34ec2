// Picking the vacuum up at a field's station and dropping it, on the game's own world.
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/rope/RopeFixedUpdater.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/SandPercentage.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/testkit/TestKit.hpp"

using game::RopeLengthChecker;

namespace {

class StationTest : public ::testing::Test {
protected:
    StationTest() {
        t.prefs.SetInt("0_VACUUM_LENGTH", 3);
        t.BuildGame();
        t.Seconds(2.5);
        station = game::LevelManager::LevelAt(0)->ropeAttacher.get();
        body = game::Player::instance->Get<engine::CapsuleCollider>();
    }
    int BusyPlayers() const {
        int n = 0;
        for (auto& p : game::AudioManager::instance->audioPool->pool) n += p->sceneObject().activeOwn() ? 1 : 0;
        return n;
    }
    testkit::TestWorld t;
    game::RopeAttacher* station = nullptr;
    engine::CapsuleCollider* body = nullptr;
};

TEST_F(StationTest, APickupSwitchesTheHoseTheSellPointTheUpgradesAndTheSounds) {
    engine::AudioSource* air = game::AudioManager::instance->audioSourcesLoopable[game::VACUUM_SUCK_AIR].get();
    ASSERT_FALSE(air->isPlaying());
    station->OnTriggerEnter(*body);
    game::VacuumManager* vacuum = game::VacuumManager::instance;
    EXPECT_EQ(vacuum->ropeLengthChecker.get(), station->ropeChecker.get());
    EXPECT_TRUE(station->ropeChecker->transform().parent()->sceneObject().Get<engine::RopeFixedUpdater>()->enabled());
    EXPECT_EQ(game::Player::instance->currentSellArea.get(), station->correspondingArea.get());
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, 0);
    EXPECT_EQ(vacuum->VacuumLength(), 3) << "the field's saved level";
    EXPECT_NEAR(RopeLengthChecker::maxDistance, 25.0f, 1e-4f);
    EXPECT_TRUE(vacuum->GetParticleCone()->activeOwn());
    EXPECT_EQ(BusyPlayers(), 1) << "the pickup one-shot";
    EXPECT_TRUE(air->isPlaying());
    EXPECT_TRUE(game::LevelManager::LevelAt(1)->sceneObject().activeOwn()) << "the neighbouring field";
}

TEST_F(StationTest, TheHoseWaitsThreeQuartersOfASecondAndTheBackpackSlidesInAQuarter) {
    station->OnTriggerEnter(*body);
    engine::SceneObject& backpack = *station->vacuumBackpack;
    EXPECT_EQ(backpack.transform().parent(), game::VacuumManager::instance->backpackAnchor.get());
    t.Seconds(0.2);
    EXPECT_NE(backpack.transform().localPosition(), glm::vec3(0.0f)) << "still sliding";
    t.Seconds(0.1);
    EXPECT_EQ(backpack.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(RopeLengthChecker::canChangeRopeLength);
    t.Seconds(0.4);
    EXPECT_FALSE(RopeLengthChecker::canChangeRopeLength);
    t.Seconds(0.1);
    EXPECT_TRUE(RopeLengthChecker::canChangeRopeLength);
}

TEST_F(StationTest, ADropBeforeThePickupsRoutinesEndCancelsThem) {
    station->OnTriggerEnter(*body);
    t.Seconds(0.1);
    station->OnTriggerExit(*body);
    engine::SceneObject& backpack = *station->vacuumBackpack;
    glm::vec3 left = backpack.transform().position();
    EXPECT_EQ(backpack.transform().parent(), nullptr);
    t.Seconds(1.0);
    EXPECT_FALSE(RopeLengthChecker::canChangeRopeLength) << "the hose stays fixed after the drop";
    EXPECT_EQ(backpack.transform().position(), left) << "the backpack stays where it was left";
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, -1);
    EXPECT_FALSE(station->ropeChecker->transform().parent()->sceneObject().Get<engine::RopeFixedUpdater>()->enabled());
    EXPECT_FALSE(game::VacuumManager::instance->GetParticleCone()->activeOwn());
    EXPECT_FALSE(game::AudioManager::instance->audioSourcesLoopable[game::VACUUM_SUCK_AIR]->isPlaying());
}

TEST_F(StationTest, OnlyThePlayersColliderPicksUp) {
    engine::SceneObject& other = t.world.CreateObject("Crate");
    auto& box = other.AddComponent<engine::BoxCollider>();
    t.world.Spawn(other);
    station->OnTriggerEnter(box);
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, 0) << "unchanged from the scene's value";
    EXPECT_FALSE(game::VacuumManager::instance->ropeLengthChecker);
}

TEST(ParticleAbsorbTest, ParticlesArePulledStraightToTheTargetAndLandOnIt) {
    testkit::TestWorld t(1, 0.1f);
    engine::SceneObject& o = t.world.CreateObject("Dust");
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.emitRate = 0.0f;
    ps.startSpeed = 0.0f;
    ps.lifetime = 100.0f;
    ps.gravityModifier = 0.0f;
    ps.simulationSpace = engine::ParticleSpace::World;
    auto& absorb = o.AddComponent<game::ParticleAbsorb>();
    engine::SceneObject& goal = t.world.CreateObject("Nozzle");
    goal.transform().SetPosition({0.0f, 0.0f, 1.0f});
    absorb.target = &goal.transform();
    absorb.speed = 2.0f;
    t.world.Spawn(o);
    std::vector<engine::Particle> seeds(2);
    seeds[0].position = {0.0f, 0.0f, 0.0f};
    seeds[1].position = {0.0f, 0.0f, 0.9f};
    for (auto& p : seeds) p.remainingLifetime = p.lifetime = 100.0f;
    ps.SetParticles(seeds);
    t.Frames(1);
    std::vector<engine::Particle> now;
    ASSERT_EQ(ps.GetParticles(now), 2);
    EXPECT_NEAR(now[0].position.z, 0.2f, 1e-4f) << "speed times the frame time";
    EXPECT_EQ(now[1].position, glm::vec3(0.0f, 0.0f, 1.0f)) << "closer than a step: exactly on the target";
    t.Frames(10);
    ps.GetParticles(now);
    EXPECT_EQ(now[0].position, glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
