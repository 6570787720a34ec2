/*
 * Checks the sound manager, its pool of one-shot players, the two fading vacuum loops and the
 * music volume. The fixture builds a manager with known clips and a pool of two players, spawns it
 * and runs one frame. One-shots go from the manager to a free pooled player, which switches itself
 * off when its clip ends; loops have their own sources, whose volume is moved by routines stepped
 * with the frames. The absorbing flag and the music volume are read at physics steps, so frame
 * lengths are chosen with care.
 */
#include "game/feedback/AudioManager.hpp"

#include <gtest/gtest.h>

#include "content/SoundBank.hpp"
#include "engine/core/World.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/player/Player.hpp"
#include "tests/testkit/TestKit.hpp"

using game::AudioManager;
using game::AudioPool;
using game::AudioPooledObject;

namespace {

// Frames of exactly one physics step each, so every frame runs the manager's step once.
constexpr float kStep = 0.02f;

// At 1000 samples a second the sample count is seconds * 1000, so a 0.1 s tone has 100 samples and
// its end can be placed on an exact frame.
engine::AudioClipPtr Tone(const char* name, double seconds) {
    return engine::MakeAudioClip(name, std::vector<float>(static_cast<std::size_t>(seconds * 1000.0), 0.25f), 1000);
}

// A pooled player as the game authors it: stored inactive, which marks it free.
engine::PrefabPtr PlayerPrefab(engine::AudioClipPtr ownClip) {
    // The clip is captured by value because the builder runs later, each time the pool needs
    // another player.
    return engine::MakePrefab("AudioPlayer", [ownClip](engine::World& w) -> engine::SceneObject& {
        engine::SceneObject& o = w.CreateObject("AudioPlayer");
        o.AddComponent<engine::AudioSource>().clip = ownClip;
        o.AddComponent<AudioPooledObject>();
        o.SwitchOn(false);
        return o;
    });
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        const content::SoundBank bank = content::SoundBank::Build();
        shortClip = Tone("Blip", 0.1);
        idleClip = Tone("Idle", 1.0);

        root = &t.world.CreateObject("Audio");
        music = &root->AddComponent<engine::AudioSource>();
        music->clip = bank.music;
        music->loop = true;
        manager = &root->AddComponent<AudioManager>();
        manager->m_GlobalVolume = 0.5f;
        // The order matters, since sounds are requested by index: GEM_PICKUP has to find the 0.1 s
        // clip, or the test that counts frames to its end would not hold.
        manager->audioClips = {shortClip, bank.treasurePickup, bank.vacuumPickup, bank.vacuumDrop};

        engine::SceneObject& poolObject = t.world.CreateObject("AudioPool", root);
        pool = &poolObject.AddComponent<AudioPool>();
        pool->poolStartCount = 2;
        pool->audioPrefab = PlayerPrefab(idleClip);
        manager->audioPool = pool;

        // The air loop must be added before the sand loop, because the manager finds them by the
        // VACUUM_SUCK_AIR and VACUUM_SUCK_SAND indices used just below.
        for (const auto& [name, clip] : {std::pair{"AirLoop", bank.airSuction}, std::pair{"SandLoop", bank.sandSuction}}) {
            engine::SceneObject& o = t.world.CreateObject(name, root);
            auto& source = o.AddComponent<engine::AudioSource>();
            source.clip = clip;
            source.loop = true;
            manager->audioSourcesLoopable.emplace_back(&source);
        }
        air = manager->audioSourcesLoopable[game::VACUUM_SUCK_AIR].get();
        sand = manager->audioSourcesLoopable[game::VACUUM_SUCK_SAND].get();

        t.world.Spawn(*root);
        // One frame with one physics step lets the manager settle before a test begins.
        t.Frame(kStep);
    }

    AudioPooledObject& Pooled(std::size_t i) { return *pool->pool.at(i); }
    // A player has no separate busy flag for the pool: being switched off is what marks it free.
    bool Free(std::size_t i) { return !Pooled(i).sceneObject().activeOwn(); }

    testkit::TestWorld t;
    engine::AudioClipPtr shortClip, idleClip;
    engine::SceneObject* root = nullptr;
    engine::AudioSource* music = nullptr;
    AudioManager* manager = nullptr;
    AudioPool* pool = nullptr;
    engine::AudioSource* air = nullptr;
    engine::AudioSource* sand = nullptr;
};

// Only exactly -1 stands for the global volume. A value of -0.999 is scaled like any other, 0.8 *
// -0.999 = -0.7992, with no clamping to zero.
TEST(AudioVolumeRuleTest, MinusOneMeansTheGlobalVolumeAndAnythingElseScalesIt) {
    struct Case {
        float requested;
        float expected;
    };
    const Case cases[] = {{-1.0f, 0.8f}, {0.2f, 0.16f}, {1.0f, 0.8f}, {0.0f, 0.0f}, {-0.999f, -0.7992f}};
    for (const Case& c : cases)
        EXPECT_NEAR(AudioManager::ResolveVolume(0.8f, c.requested), c.expected, 1e-6f) << c.requested;
}

TEST_F(AudioManagerTest, OneShotsPlayAtTheGlobalVolumeOrAFractionOfIt) {
    manager->TriggerAudioClip(game::GEM_PICKUP, -1.0f);
    manager->TriggerAudioClip(game::GEM_PICKUP, 0.2f);
    EXPECT_FLOAT_EQ(Pooled(0).aSource->volume, 0.5f);
    // The first player is still busy, so the second request takes the next one, at 0.5 * 0.2 =
    // 0.1.
    EXPECT_FLOAT_EQ(Pooled(1).aSource->volume, 0.1f);
}

TEST_F(AudioManagerTest, WithoutAManagerAPlayerTakesTheGlobalVolumeAsOne) {
    // Only the manager component goes; the pool sits on a child object and keeps working. With no
    // instance to ask, -1 gives 1 and 0.4 stays 0.4.
    t.world.DestroyImmediate(*manager);
    ASSERT_EQ(AudioManager::instance, nullptr);
    AudioPooledObject* player = pool->GetAudioPooledObject();
    ASSERT_NE(player, nullptr);
    player->StartPlaying(shortClip, -1.0f);
    EXPECT_FLOAT_EQ(player->aSource->volume, 1.0f);
    player = pool->GetAudioPooledObject();
    player->StartPlaying(shortClip, 0.4f);
    EXPECT_FLOAT_EQ(player->aSource->volume, 0.4f);
}

TEST_F(AudioManagerTest, AOneShotTakesAFreePlayerThatFreesItselfTheFrameItsClipEnds) {
    ASSERT_EQ(pool->pool.size(), 2u);
    ASSERT_TRUE(Free(0) && Free(1));
    manager->TriggerAudioClip(game::GEM_PICKUP);
    ASSERT_FALSE(Free(0));
    EXPECT_TRUE(Free(1));
    engine::AudioSource& source = *Pooled(0).aSource;
    EXPECT_TRUE(Pooled(0).hasStarted);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 1u);
    EXPECT_EQ(source.clip, idleClip) << "a one-shot leaves the source's own clip alone";
    // A one-shot plays beside the source's main clip, so the source is playing although it reports
    // no main clip.
    EXPECT_EQ(source.playingClip(), nullptr);

    // The 0.1 s clip has 0.08 s behind it after four frames and runs out during the fifth.
    for (int i = 0; i < 4; ++i) t.Frame(kStep);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(Free(0));
    t.Frame(kStep);
    EXPECT_TRUE(Free(0));
    EXPECT_FALSE(Pooled(0).hasStarted);

    manager->TriggerAudioClip(game::TREASURE_PICKUP);
    EXPECT_FALSE(Free(0)) << "the freed player is the first one handed out again";
    EXPECT_EQ(pool->pool.size(), 2u);
}

TEST_F(AudioManagerTest, WithEveryPlayerBusyARequestAddsOne) {
    manager->TriggerAudioClip(game::GEM_PICKUP);
    manager->TriggerAudioClip(game::VACUUM_DROP);
    ASSERT_EQ(pool->pool.size(), 2u);
    manager->TriggerAudioClip(game::VACUUM_PICKUP);
    ASSERT_EQ(pool->pool.size(), 3u);
    AudioPooledObject& added = Pooled(2);
    EXPECT_TRUE(added.sceneObject().activeOwn());
    // A player added on demand hangs under the pool just like the ones made at the start.
    EXPECT_EQ(added.transform().parent(), &pool->transform());
    EXPECT_TRUE(added.aSource->isPlaying());
    // Once all have finished the pool keeps its size.
    t.Seconds(1.0);
    EXPECT_TRUE(Free(0) && Free(1) && Free(2));
    EXPECT_EQ(pool->pool.size(), 3u);
}

TEST_F(AudioManagerTest, ThePoolStartsWithItsCountAndNoneForZeroOrLess) {
    for (int count : {-2, 0, 3}) {
        pool->poolStartCount = count;
        // The pool already holds players from the fixture or the previous count, so matching sizes
        // show that initializing replaces the list and does not add to it.
        pool->InitializePool();
        const std::size_t expected = count > 0 ? static_cast<std::size_t>(count) : 0u;
        ASSERT_EQ(pool->pool.size(), expected) << count;
        for (std::size_t i = 0; i < expected; ++i) {
            EXPECT_TRUE(Free(i));
            EXPECT_EQ(Pooled(i).transform().parent(), &pool->transform());
        }
    }
}

TEST_F(AudioManagerTest, StartingALoopFadesItInOverAQuarterSecond) {
    // Starting a loop takes its first fade step at once, using the length of the last frame. This
    // frame makes that length 0.04 s, so step 1 can be checked before another frame runs.
    t.Frame(0.04f);
    manager->StartLoopAudio(game::VACUUM_SUCK_AIR, 0.6f);
    const float target = 0.3f;
    ASSERT_TRUE(air->isPlaying());
    EXPECT_EQ(air->playingClip(), air->clip);
    // Each step of 0.04 s raises the volume by 0.04 / 0.25 of the target; the seventh reaches it.
    for (int step = 1; step <= 6; ++step) {
        EXPECT_NEAR(air->volume, target * 0.16f * static_cast<float>(step), 1e-5f) << step;
        t.Frame(0.04f);
    }
    // Six steps reach 0.96 of the target; the seventh would be 1.12 and is held at the target, 0.5
    // * 0.6 = 0.3.
    EXPECT_FLOAT_EQ(air->volume, target);
    t.Frames(3);
    EXPECT_FLOAT_EQ(air->volume, target);
    EXPECT_TRUE(air->isPlaying());
}

TEST_F(AudioManagerTest, StartingALoopThatSoundsDoesNothing) {
    manager->StartLoopAudio(game::VACUUM_SUCK_AIR, 1.0f);
    // The wait outlasts the 0.25 s fade, so the routine count read below is steady and a second
    // fade would show up in it.
    t.Seconds(0.5);
    const double position = air->time();
    const std::size_t routines = t.world.routines().RunningCount();
    manager->StartLoopAudio(game::VACUUM_SUCK_AIR, 0.2f);
    EXPECT_FLOAT_EQ(air->volume, 0.5f);
    EXPECT_DOUBLE_EQ(air->time(), position) << "the clip was not started again";
    EXPECT_EQ(t.world.routines().RunningCount(), routines);
}

TEST_F(AudioManagerTest, StoppingALoopFadesItOutAndThenStopsIt) {
    manager->StopLoopAudio(game::VACUUM_SUCK_AIR);
    EXPECT_EQ(t.world.routines().RunningCount(), 0u) << "a silent loop has nothing to fade";

    manager->StartLoopAudio(game::VACUUM_SUCK_AIR, 0.8f);
    t.Seconds(0.5);
    ASSERT_FLOAT_EQ(air->volume, 0.4f);
    // As with starting, the first fade-out step is taken inside the call and uses this frame's
    // 0.04 s.
    t.Frame(0.04f);
    manager->StopLoopAudio(game::VACUUM_SUCK_AIR);
    for (int step = 1; step <= 6; ++step) {
        // Each step takes 0.16 off the starting volume of 0.4: 0.336 after the first and 0.016
        // after the sixth. The seventh is held at 0.
        EXPECT_NEAR(air->volume, 0.4f * (1.0f - 0.16f * static_cast<float>(step)), 1e-5f) << step;
        EXPECT_TRUE(air->isPlaying());
        t.Frame(0.04f);
    }
    EXPECT_FLOAT_EQ(air->volume, 0.0f);
    EXPECT_TRUE(air->isPlaying()) << "silent for a frame, then stopped";
    t.Frame(0.04f);
    EXPECT_FALSE(air->isPlaying());
    EXPECT_FLOAT_EQ(air->volume, 0.0f);
}

TEST_F(AudioManagerTest, EveryStopWhileTheLoopStillPlaysStartsAnotherFadeOut) {
    manager->StartLoopAudio(game::VACUUM_SUCK_AIR);
    t.Seconds(0.5);
    manager->StopLoopAudio(game::VACUUM_SUCK_AIR);
    manager->StopLoopAudio(game::VACUUM_SUCK_AIR);
    // A stop checks only whether the loop is still playing, not whether a fade is under way, so
    // two calls leave two routines; both finish.
    EXPECT_EQ(t.world.routines().RunningCount(), 2u);
    t.Seconds(0.5);
    EXPECT_FALSE(air->isPlaying());
    EXPECT_EQ(t.world.routines().RunningCount(), 0u);
}

// The manager compares the absorbing flag with the loop at a physics step, not when the flag is
// set. A change that is undone before the next step is therefore not seen, whether the loop was
// silent or sounding.
TEST_F(AudioManagerTest, AbsorbingThatFlipsBackWithinOneStepLeavesTheSandLoopAsItWas) {
    struct Case {
        const char* name;
        bool playing;
    };
    for (const Case& c : {Case{"silent", false}, Case{"sounding", true}}) {
        SCOPED_TRACE(c.name);
        game::Player::SetIsAbsorbing(c.playing);
        // Half a second lets a fade started by the flag finish, so the routine count at the end of
        // the case is 0 unless the flip started something.
        t.Seconds(0.5);
        ASSERT_EQ(sand->isPlaying(), c.playing);
        const float volume = sand->volume;
        game::Player::SetIsAbsorbing(!c.playing);
        game::Player::SetIsAbsorbing(c.playing);
        t.Frame(kStep);
        EXPECT_EQ(sand->isPlaying(), c.playing);
        EXPECT_FLOAT_EQ(sand->volume, volume);
        EXPECT_EQ(t.world.routines().RunningCount(), 0u);
    }
}

TEST_F(AudioManagerTest, AbsorbingAgainDuringTheFadeOutRestartsTheSandLoopOnlyAfterItStopped) {
    game::Player::SetIsAbsorbing(true);
    t.Frame(kStep);
    ASSERT_TRUE(sand->isPlaying());
    t.Seconds(0.5);
    const float full = 0.5f * 0.1f;  // the sand loop's 0.1 of the global volume
    ASSERT_FLOAT_EQ(sand->volume, full);

    game::Player::SetIsAbsorbing(false);
    t.Frame(kStep);
    // From here on the flag asks for the loop, but the loop is still playing out its fade, and
    // starting a playing loop does nothing. The restart has to wait until the source has stopped.
    game::Player::SetIsAbsorbing(true);
    // The fade-out moves on by one step at the physics step and one at the end of that frame, then
    // one a frame: thirteen steps of 0.02 s pass 0.25 s at the end of the twelfth frame, and the
    // frame after that stops the loop.
    float lastVolume = sand->volume;
    double lastPosition = sand->time();
    // Starts at 1 because the frame that began the fade-out has already run.
    int frames = 1;
    // The limit of 100 frames ends the test if the loop does not stop.
    while (sand->isPlaying() && frames < 100) {
        t.Frame(kStep);
        ++frames;
        if (!sand->isPlaying()) break;
        // The volume may only fall or stay level; a rise would mean a fade-in running against the
        // fade-out.
        EXPECT_LE(sand->volume, lastVolume) << "frame " << frames;
        EXPECT_GT(sand->time(), lastPosition) << "the clip was started again at frame " << frames;
        lastVolume = sand->volume;
        lastPosition = sand->time();
    }
    EXPECT_EQ(frames, 13);
    EXPECT_FALSE(sand->isPlaying());
    EXPECT_FLOAT_EQ(sand->volume, 0.0f);

    // The next physics step starts a new fade-in from the clip's start.
    t.Frame(kStep);
    EXPECT_TRUE(sand->isPlaying());
    EXPECT_DOUBLE_EQ(sand->time(), 0.0);
    // Two fade steps fall within this one frame, one at the physics step and one at its end: 0.05
    // * 2 * 0.02 / 0.25 = 0.008.
    EXPECT_NEAR(sand->volume, full * 2.0f * kStep / AudioManager::kLoopFadeTime, 1e-6f);
    t.Seconds(0.5);
    EXPECT_FLOAT_EQ(sand->volume, full);
}

TEST_F(AudioManagerTest, TheMusicFollowsTheGlobalVolumeAtEachPhysicsStep) {
    ASSERT_EQ(manager->mainMusic.get(), music);
    for (float volume : {0.3f, 0.9f, 0.0f}) {
        manager->m_GlobalVolume = volume;
        t.Frame(kStep);
        EXPECT_FLOAT_EQ(music->volume, volume);
    }
    manager->m_GlobalVolume = 0.7f;
    // The frame is shorter than the 0.02 s physics step, so the new 0.7 is not picked up and the
    // last volume from the loop, 0, remains.
    t.Frame(0.005f);
    EXPECT_FLOAT_EQ(music->volume, 0.0f) << "a frame without a physics step leaves it";
}

TEST_F(AudioManagerTest, TheFirstManagerCreatedStaysTheInstance) {
    ASSERT_EQ(AudioManager::instance, manager);
    engine::SceneObject& other = t.world.CreateObject("SecondAudio");
    auto& second = other.AddComponent<AudioManager>();
    t.world.Spawn(other);
    EXPECT_EQ(AudioManager::instance, manager);
    EXPECT_EQ(second.mainMusic.get(), nullptr);
    // Destroying a manager that is not the instance must leave the instance alone; only the end of
    // the first one, below, clears it.
    t.world.DestroyImmediate(other);
    EXPECT_EQ(AudioManager::instance, manager);
    t.world.DestroyImmediate(*root);
    EXPECT_EQ(AudioManager::instance, nullptr);
}

}  // namespace
