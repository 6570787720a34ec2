// Picking the vacuum up at a field's station and dropping it, on the game's own world.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/WorldBuilder.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeFixedUpdater.hpp"
#include "engine/rope/RopeSolver.hpp"
#include "game/feedback/AudioManager.hpp"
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

// Builds the whole game and holds plain pointers to field 0's station, the player's collider and
// the sound objects; the world in t owns them. Tests call the station's overlap handlers directly,
// so a pickup or drop happens at an exact moment and not when the player walks into a volume.
class StationTest : public ::testing::Test {
protected:
    StationTest() {
        t.prefs.SetInt("0_VACUUM_LENGTH", 3);
        t.BuildGame();
        t.Seconds(2.5);
        station = game::LevelManager::LevelAt(0)->ropeAttacher.get();
        body = game::Player::instance->Get<engine::CapsuleCollider>();
        audio = game::AudioManager::instance;
        // A global volume of one half, so the station's 0.2 is heard at 0.1.
        audio->m_GlobalVolume = 0.5f;
        air = audio->audioSourcesLoopable[game::VACUUM_SUCK_AIR].get();
        // The rig is the rope checker's parent object. It carries the solver and the fixed updater
        // that a pickup enables and a drop disables.
        rig = &station->ropeChecker->transform().parent()->sceneObject();
    }
    // What the mixer hears of one clip right now.
    std::vector<engine::AudioVoice> Voices(const engine::AudioClipPtr& clip) {
        std::vector<engine::AudioVoice> heard;
        for (const engine::AudioVoice& v : engine::AudioMixer::For(t.world).Voices())
            if (v.clip == clip) heard.push_back(v);
        return heard;
    }
    // The clip list is indexed by the enum's value, so the order of the list and of the enum must
    // agree.
    const engine::AudioClipPtr& OneShot(game::AudioClips_NonLoopable clip) const {
        return audio->audioClips[static_cast<std::size_t>(clip)];
    }
    testkit::TestWorld t;
    game::RopeAttacher* station = nullptr;
    engine::CapsuleCollider* body = nullptr;
    game::AudioManager* audio = nullptr;
    engine::AudioSource* air = nullptr;
    engine::SceneObject* rig = nullptr;
};

TEST_F(StationTest, APickupSwitchesTheHoseTheSellPointTheUpgradesAndTheSounds) {
    ASSERT_FALSE(air->isPlaying());
    ASSERT_NE(station->dustParticles.get(), nullptr);
    ASSERT_NE(station->grainParticles.get(), nullptr);
    // Both effects are switched off by hand first; otherwise finding them active later would not
    // show that the pickup did it.
    station->dustParticles->SwitchOn(false);
    station->grainParticles->SwitchOn(false);
    station->OnOverlapBegin(*body);
    game::VacuumManager* vacuum = game::VacuumManager::instance;
    EXPECT_EQ(vacuum->ropeLengthChecker.get(), station->ropeChecker.get());
    EXPECT_TRUE(rig->Get<engine::RopeSolver>()->enabled());
    EXPECT_TRUE(rig->Get<engine::RopeFixedUpdater>()->enabled());
    EXPECT_EQ(game::Player::instance->currentSellArea.get(), station->correspondingArea.get());
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, 0);
    EXPECT_EQ(vacuum->VacuumLength(), 3) << "the field's saved level";
    // A length level of 3 must come out as a reach of 25, so the saved upgrade has to be applied
    // to the hose and not merely loaded.
    EXPECT_NEAR(RopeLengthChecker::maxDistance, 25.0f, 1e-4f);
    EXPECT_TRUE(vacuum->GetParticleCone()->activeOwn());
    EXPECT_TRUE(station->dustParticles->activeOwn());
    EXPECT_TRUE(station->grainParticles->activeOwn());
    EXPECT_TRUE(game::LevelManager::LevelAt(1)->sceneObject().activeOwn()) << "the neighbouring field";

    // Read before another frame runs: the one-shot must already be heard when the overlap handler
    // returns. Its gain is 0.5 * 0.2 = 0.1.
    const std::vector<engine::AudioVoice> pickup = Voices(OneShot(game::VACUUM_PICKUP));
    ASSERT_EQ(pickup.size(), 1u) << "the pickup one-shot";
    EXPECT_FLOAT_EQ(pickup[0].gain, 0.1f);
    EXPECT_FALSE(pickup[0].loop);
    EXPECT_TRUE(Voices(OneShot(game::VACUUM_DROP)).empty());
    // The air loop fades in to the same share of the global volume.
    t.Seconds(0.3);
    // After 0.3 s the fade-in has finished, so the gain can be compared with its final value.
    // Exactly one looping voice is expected.
    EXPECT_TRUE(air->isPlaying());
    EXPECT_EQ(air->playingClip(), air->clip);
    const std::vector<engine::AudioVoice> loop = Voices(air->clip);
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_FLOAT_EQ(loop[0].gain, 0.1f);
    EXPECT_TRUE(loop[0].loop);
}

TEST_F(StationTest, APickupAtAnotherFieldLoadsThatFieldsUpgrades) {
    // Field 0 holds length 3 and strength 0; field 1 holds other levels of both.
    t.prefs.SetInt("1_VACUUM_LENGTH", 6);
    t.prefs.SetInt("1_VACUUM_STRENGTH", 2);
    // Field 0 is picked up and dropped first, so its levels 3 and 0 are the ones loaded when the
    // second pickup comes. A pickup that kept them would fail the last two checks.
    station->OnOverlapBegin(*body);
    station->OnOverlapEnd(*body);
    game::RopeAttacher* second = game::LevelManager::LevelAt(1)->ropeAttacher.get();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->fieldLevel, 1);
    second->OnOverlapBegin(*body);
    game::VacuumManager* vacuum = game::VacuumManager::instance;
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, 1);
    EXPECT_EQ(vacuum->ropeLengthChecker.get(), second->ropeChecker.get());
    EXPECT_EQ(vacuum->VacuumLength(), 6) << "field 1's saved length, not field 0's 3";
    EXPECT_EQ(vacuum->VacuumStrength(), 2) << "field 1's saved strength, not field 0's 0";
}

TEST_F(StationTest, ADropFreezesTheHoseSwitchesTheEffectsOffAndPlaysTheDropSound) {
    station->OnOverlapBegin(*body);
    t.Seconds(1.0);
    ASSERT_TRUE(air->isPlaying());
    ASSERT_TRUE(station->dustParticles->activeOwn());
    const engine::RopeSolver* solver = rig->Get<engine::RopeSolver>();
    // The solver must have stepped at least once, or the unchanged step count checked after the
    // drop would prove nothing.
    ASSERT_GT(solver->stepCount(), 0u);

    station->OnOverlapEnd(*body);
    EXPECT_FALSE(solver->enabled());
    EXPECT_FALSE(rig->Get<engine::RopeFixedUpdater>()->enabled());
    EXPECT_FALSE(station->dustParticles->activeOwn());
    EXPECT_FALSE(station->grainParticles->activeOwn());
    EXPECT_FALSE(game::VacuumManager::instance->GetParticleCone()->activeOwn());
    // -1 means that the player stands on no field.
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, -1);
    const std::vector<engine::AudioVoice> drop = Voices(OneShot(game::VACUUM_DROP));
    ASSERT_EQ(drop.size(), 1u);
    EXPECT_FLOAT_EQ(drop[0].gain, 0.1f);
    EXPECT_FALSE(drop[0].loop);

    // The hose no longer steps: it stays exactly as it was dropped.
    const std::uint64_t steps = solver->stepCount();
    const engine::Rope& rope = *station->ropeChecker->rope;
    // Takes the world position of one particle per rope element. Half a second later the same list
    // is compared exactly, without a tolerance, so the slightest drift of a dropped hose fails.
    std::vector<glm::vec3> dropped;
    for (const engine::RopeElement& e : rope.elements()) dropped.push_back(rope.ParticleWorldPosition(e.second));
    t.Seconds(0.5);
    EXPECT_EQ(solver->stepCount(), steps);
    std::vector<glm::vec3> now;
    for (const engine::RopeElement& e : rope.elements()) now.push_back(rope.ParticleWorldPosition(e.second));
    EXPECT_EQ(now, dropped);
    // The loop may still play just after the drop while it fades; it has to be silent half a
    // second later.
    EXPECT_FALSE(air->isPlaying()) << "the air loop has faded out";
}

TEST_F(StationTest, TheBackpackTurnsOntoTheAnchorAlongWithItsSlide) {
    engine::SceneObject& backpack = *station->vacuumBackpack;
    const engine::Transform& anchor = *game::VacuumManager::instance->backpackAnchor;
    // Lying askew, so the turn shows on every axis.
    const glm::vec3 start(20.0f, 100.0f, 30.0f);
    // Composed with the anchor's rotation, so that once the backpack hangs under the anchor its
    // local angles begin at exactly (20, 100, 30).
    backpack.transform().SetWorldRotation(anchor.worldRotation() * engine::QuatFromEuler(start));
    t.Frame(0.05f);  // the slide's first step runs inside the pickup, with this frame's time
    station->OnOverlapBegin(*body);
    ASSERT_EQ(backpack.transform().parent(), &anchor);
    // A step of 0.05 s takes away 4 * 0.05 = 0.2 of the starting angles. Step 1 expects (16, 80,
    // 24) and step 4 expects (4, 20, 6). The check comes before the frame because the pickup
    // itself has already done step 1.
    for (int step = 1; step <= 4; ++step) {
        // The angles shrink towards zero by four times the elapsed time.
        const glm::vec3 want = start * (1.0f - 0.2f * static_cast<float>(step));
        const glm::vec3 got = backpack.transform().angles();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(got[axis], want[axis], 1e-2f) << "step " << step << ", axis " << axis;
        t.Frame(0.05f);
    }
    t.Frames(3);
    // Exact comparisons: the slide has to finish by setting the anchor's own pose, not by stopping
    // a rounding error away from it.
    EXPECT_EQ(backpack.transform().angles(), glm::vec3(0.0f));
    EXPECT_EQ(backpack.transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(backpack.transform().position(), glm::vec3(0.0f));
}

TEST_F(StationTest, TheHoseWaitsThreeQuartersOfASecondAndTheBackpackSlidesInAQuarter) {
    station->OnOverlapBegin(*body);
    engine::SceneObject& backpack = *station->vacuumBackpack;
    EXPECT_EQ(backpack.transform().parent(), game::VacuumManager::instance->backpackAnchor.get());
    // The waits add up from the pickup. At 0.2 s the backpack is still moving and at 0.3 s it has
    // arrived, either side of 0.25 s. The hose is still locked at 0.7 s and free at 0.8 s, either
    // side of 0.75 s.
    t.Seconds(0.2);
    EXPECT_NE(backpack.transform().position(), glm::vec3(0.0f)) << "still sliding";
    t.Seconds(0.1);
    EXPECT_EQ(backpack.transform().position(), glm::vec3(0.0f));
    EXPECT_FALSE(RopeLengthChecker::canChangeRopeLength);
    t.Seconds(0.4);
    EXPECT_FALSE(RopeLengthChecker::canChangeRopeLength);
    t.Seconds(0.1);
    EXPECT_TRUE(RopeLengthChecker::canChangeRopeLength);
}

TEST_F(StationTest, ADropBeforeThePickupsRoutinesEndCancelsThem) {
    station->OnOverlapBegin(*body);
    // 0.1 s falls inside both the quarter-second slide and the three-quarter-second wait, so both
    // routines are still running when the drop comes.
    t.Seconds(0.1);
    station->OnOverlapEnd(*body);
    engine::SceneObject& backpack = *station->vacuumBackpack;
    glm::vec3 left = backpack.transform().worldPosition();
    EXPECT_EQ(backpack.transform().parent(), nullptr);
    // One second outlasts both routines. Had either survived the drop, it would by now have
    // unlocked the hose or moved the backpack.
    t.Seconds(1.0);
    EXPECT_FALSE(RopeLengthChecker::canChangeRopeLength) << "the hose stays fixed after the drop";
    EXPECT_EQ(backpack.transform().worldPosition(), left) << "the backpack stays where it was left";
}

TEST_F(StationTest, OnlyThePlayersColliderPicksUp) {
    engine::SceneObject& other = t.world.CreateObject("Crate");
    auto& box = other.AddComponent<engine::BoxCollider>();
    t.world.Spawn(other);
    // The level is 0 before the call as well, so the rope checker that stays unset is what tells a
    // refused pickup from an accepted one.
    station->OnOverlapBegin(box);
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, 0) << "unchanged from the scene's value";
    EXPECT_FALSE(game::VacuumManager::instance->ropeLengthChecker);
}

TEST(ParticleAbsorbTest, ParticlesArePulledStraightToTheTargetAndLandOnIt) {
    testkit::TestWorld t(1, 0.1f);
    engine::SceneObject& o = t.world.CreateObject("Dust");
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    // No emission, no starting speed and no gravity: the pull is the only thing that can move the
    // two particles.
    ps.emitRate = 0.0f;
    ps.startSpeed = 0.0f;
    ps.lifetime = 100.0f;
    ps.gravityScale = 0.0f;
    // Particle positions are kept in world space, so they can be compared directly with the
    // nozzle's world position.
    ps.inWorldSpace = true;
    auto& absorb = o.AddComponent<game::ParticleAbsorb>();
    engine::SceneObject& goal = t.world.CreateObject("Nozzle");
    goal.transform().SetWorldPosition({0.0f, 0.0f, 1.0f});
    absorb.target = &goal.transform();
    absorb.speed = 2.0f;
    t.world.Spawn(o);
    std::vector<engine::Particle> seeds(2);
    seeds[0].position = {0.0f, 0.0f, 0.0f};
    seeds[1].position = {0.0f, 0.0f, 0.9f};
    // A life of 100 s far outlasts the 1.1 s simulated, so neither particle expires before its
    // position is checked.
    for (auto& p : seeds) p.lifeLeft = p.lifetime = 100.0f;
    ps.SetParticles(seeds);
    t.Frames(1);
    std::vector<engine::Particle> now;
    ASSERT_EQ(ps.GetParticles(now), 2);
    // A frame of 0.1 s at speed 2 is a step of 0.2. The second particle has only 0.1 to go, so it
    // must be put on the target and not carried past it.
    EXPECT_NEAR(now[0].position.z, 0.2f, 1e-4f) << "speed times the frame time";
    EXPECT_EQ(now[1].position, glm::vec3(0.0f, 0.0f, 1.0f)) << "closer than a step: exactly on the target";
    // The first particle has 0.8 left, four more steps. The remaining frames show that it stays on
    // the target once there, without swinging back and forth.
    t.Frames(10);
    ps.GetParticles(now);
    EXPECT_EQ(now[0].position, glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
