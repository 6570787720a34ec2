/*
 * Checks how a source starts, advances, holds and ends its sounds. A source plays at most one
 * clip, started by Play, plus one-shots laid over it by PlayOnce; time() and playingClip() follow
 * the clip, while isPlaying() covers both. Positions advance by the unscaled frame time when
 * World::Frame runs, so a test sets up a state, runs frames and then reads the source. Pausing a
 * source, disabling it or switching off its object or a parent freezes clip and one-shots alike,
 * and Stop drops them.
 */
#include "engine/audio/AudioSource.hpp"

#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestKit.hpp"

namespace engine {
namespace {

using audiotest::AddSource;
using audiotest::Level;
using audiotest::Mix;
using audiotest::Silent;

// Which call starts the sound, so that the same frame counts are demanded of Play and PlayOnce.
enum class Start { Clip, OneShot };

TEST(AudioSourceTest, ASoundStopsOnTheFrameItsClipEnds) {
    struct Case {
        double clipSeconds;
        float frameTime;
        int endFrame;  // the first frame after which the sound no longer plays
    };
    // The end frame is the clip length divided by the frame time, rounded up: 0.31 / 0.1 is 3.1,
    // so the sound ends in frame 4. Where the clip is a whole number of frames the end needs some
    // slack, since summed float frame times may land just short of it.
    const Case cases[] = {
        {0.3, 1.0f / 70, 21},   // 21 frames are exactly the clip
        {0.3, 0.02f, 15},       // 0.02f is a hair short of 0.02: 15 frames still reach the end
        {0.25, 1.0f / 60, 15},  //
        {0.31, 0.1f, 4},        // ends part-way through the fourth frame
        {0.01, 1.0f / 70, 1},   // shorter than one frame
    };
    for (const Case& c : cases)
        for (Start start : {Start::Clip, Start::OneShot}) {
            SCOPED_TRACE(testing::Message() << c.clipSeconds << " s clip, " << c.frameTime << " s frames, "
                                            << (start == Start::Clip ? "Play" : "PlayOnce"));
            World world;
            AudioClipPtr clip = Level(c.clipSeconds);
            AudioSource& source = AddSource(world);
            if (start == Start::Clip) {
                source.clip = clip;
                source.Play();
            } else {
                source.PlayOnce(clip);
            }
            // The last frame is run apart from these: the sound must survive every frame before it
            // and be gone right after it.
            for (int frame = 1; frame < c.endFrame; ++frame) {
                world.Frame(c.frameTime);
                ASSERT_TRUE(source.isPlaying()) << "frame " << frame;
            }
            world.Frame(c.frameTime);
            EXPECT_FALSE(source.isPlaying());
            EXPECT_EQ(source.oneShotCount(), 0u);
            EXPECT_EQ(source.playingClip(), nullptr);
            // Once the clip has ended the position reads 0; with PlayOnce it never left 0, as
            // one-shots have no part in time().
            EXPECT_EQ(source.time(), 0.0);
        }
}

TEST(AudioSourceTest, TimeRunsOnUnscaledFrameTimeSoSoundsPlayThroughAPause) {
    World world;
    // At scale 0 the scaled time stands still, so the 0.3 s can be used up by unscaled time alone.
    world.time().timeScale = 0.0f;
    AudioSource& source = AddSource(world, Level(0.3));
    source.Play();
    world.Frame(0.1f);
    EXPECT_NEAR(source.time(), 0.1, 1e-6);
    world.Frame(0.1f);
    EXPECT_TRUE(source.isPlaying());
    world.Frame(0.1f);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSourceTest, ALoopKeepsPlayingAndFinishesItsPassWhenLoopIsCleared) {
    World world;
    AudioSource& source = AddSource(world, Level(0.26));
    source.loop = true;
    source.Play();
    for (int i = 0; i < 100; ++i) world.Frame(1.0f / 70);
    // 100 frames are 1.428571 s: five whole passes and 0.128571 s into the sixth.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 100.0 / 70 - 5 * 0.26, 1e-5);

    // 0.131429 s of the pass are left: the tenth frame reaches the end.
    source.loop = false;
    // Nine frames are 0.128571 s, just under what is left; ten are 0.142857 s.
    for (int i = 0; i < 9; ++i) world.Frame(1.0f / 70);
    EXPECT_TRUE(source.isPlaying());
    world.Frame(1.0f / 70);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSourceTest, PlayOnceLeavesTheClipAloneAndIsPlayingCoversIt) {
    World world;
    AudioClipPtr music = Level(0.2);
    AudioClipPtr chime = Level(0.5);
    AudioSource& source = AddSource(world, music);

    // A one-shot alone: the source's clip is not started.
    source.PlayOnce(chime);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, music);
    EXPECT_EQ(source.playingClip(), nullptr);
    // Clears the first chime, so the count of 2 further down is made up of the later two alone.
    source.Stop();

    // Over a playing clip: the clip keeps its position, and the source plays until both have ended.
    source.Play();
    world.Frame(0.1f);
    source.PlayOnce(chime);
    source.PlayOnce(chime, 0.5f);
    EXPECT_EQ(source.oneShotCount(), 2u);
    EXPECT_EQ(source.playingClip(), music);
    EXPECT_NEAR(source.time(), 0.1, 1e-6);
    world.Frame(0.1f);
    EXPECT_EQ(source.playingClip(), nullptr);  // the clip's 0.2 s are over
    EXPECT_TRUE(source.isPlaying());           // the chimes have 0.4 s to go
    // Together with the frame above, the chimes have now run 0.4 s of their 0.5 s, so the next
    // frame ends them.
    for (int i = 0; i < 3; ++i) world.Frame(0.1f);
    EXPECT_TRUE(source.isPlaying());
    world.Frame(0.1f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip, music);
}

TEST(AudioSourceTest, PlayStartsTheCurrentClipFromItsBeginning) {
    World world;
    AudioClipPtr first = Level(1.0);
    AudioClipPtr second = Level(1.0, 0.25f);
    AudioSource& source = AddSource(world, first);
    source.Play();
    world.Frame(0.3f);
    // The clip being sounded is kept apart from this field, which takes effect when Play is
    // called.
    source.clip = second;
    EXPECT_EQ(source.playingClip(), first);  // an assignment alone does not cut the sound
    EXPECT_NEAR(source.time(), 0.3, 1e-6);
    source.Play();
    EXPECT_EQ(source.playingClip(), second);
    EXPECT_EQ(source.time(), 0.0);
}

TEST(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
    World world;
    AudioSource& source = AddSource(world, Level(1.0));
    // A looping clip does not end by itself, so the silence checked below can come from Stop
    // alone.
    source.loop = true;
    source.Play();
    source.PlayOnce(Level(1.0));
    world.Frame(0.25f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
    EXPECT_EQ(source.oneShotCount(), 0u);
    EXPECT_TRUE(Silent(Mix(world, 64)));
    // A further frame shows that nothing stopped is picked up again.
    world.Frame(0.25f);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSourceTest, PauseHoldsEverythingWhereItIs) {
    World world;
    AudioSource& source = AddSource(world, Level(1.0));
    source.Play();
    source.PlayOnce(Level(0.5));
    world.Frame(0.25f);
    source.Pause();
    // Ten frames are 2.5 s, longer than both sounds, so positions that still moved would have
    // brought the one-shot to its end.
    for (int i = 0; i < 10; ++i) world.Frame(0.25f);
    EXPECT_TRUE(source.isPaused());
    // Paused counts as not playing; isPaused() is what tells it apart from a source that has
    // stopped.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(Silent(Mix(world, 64)));
    EXPECT_NEAR(source.time(), 0.25, 1e-6);

    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    world.Frame(0.25f);
    EXPECT_NEAR(source.time(), 0.5, 1e-6);
    EXPECT_EQ(source.oneShotCount(), 0u);  // the 0.5 s one-shot ended with the second quarter
}

TEST(AudioSourceTest, NothingToPlayIsIgnored) {
    World world;
    // Zero seconds round to zero samples, which gives a real clip without length, a different case
    // from a null pointer.
    AudioClipPtr empty = Level(0.0);
    AudioSource& source = AddSource(world);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.clip = empty;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.PlayOnce(nullptr);
    source.PlayOnce(empty);
    EXPECT_EQ(source.oneShotCount(), 0u);
    EXPECT_FALSE(source.isPlaying());
    world.Frame(0.1f);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSourceTest, SetTimeMovesWithinThePlayingClip) {
    World world;
    AudioSource& source = AddSource(world, Level(0.5));
    // The source has a clip set, but SetTime works on the one being played, so the call is
    // dropped.
    source.SetTime(0.2);  // nothing playing
    EXPECT_EQ(source.time(), 0.0);
    source.Play();
    // 0.45 + 0.1 passes the 0.5 s end, so the next frame finishes the clip.
    source.SetTime(0.45);
    EXPECT_EQ(source.time(), 0.45);
    world.Frame(0.1f);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    // A time before the start is held at 0.
    source.SetTime(-1.0);
    EXPECT_EQ(source.time(), 0.0);
}

TEST(AudioSourceTest, AHeldSourceIsSilentAndCarriesOnWhereItWas) {
    // In the last of the three the switch is thrown on the parent and has to reach the source
    // through the hierarchy.
    enum class Hold { DisableSource, DeactivateObject, DeactivateParent };
    for (Hold hold : {Hold::DisableSource, Hold::DeactivateObject, Hold::DeactivateParent}) {
        SCOPED_TRACE(static_cast<int>(hold));
        World world;
        SceneObject& parent = world.CreateObject("Parent");
        world.Spawn(parent);
        AudioSource& source = AddSource(world, Level(1.0), &parent);
        source.loop = true;
        source.Play();
        source.PlayOnce(Level(0.5));
        world.Frame(0.25f);
        auto setHeld = [&](bool held) {
            switch (hold) {
                case Hold::DisableSource:
                    source.SetEnabled(!held);
                    break;
                case Hold::DeactivateObject:
                    source.sceneObject().SwitchOn(!held);
                    break;
                case Hold::DeactivateParent:
                    parent.SwitchOn(!held);
                    break;
            }
        };

        setHeld(true);
        // These 2 s would have used up the 0.5 s one-shot. Finding two voices after the release
        // shows that it was held along with the loop.
        for (int i = 0; i < 8; ++i) world.Frame(0.25f);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_NEAR(source.time(), 0.25, 1e-6);
        // A held source drops out of the voice list, where silencing the mixer keeps its voices at
        // gain 0.
        EXPECT_TRUE(AudioMixer::For(world).Voices().empty());
        EXPECT_TRUE(Silent(Mix(world, 64)));

        setHeld(false);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(AudioMixer::For(world).Voices().size(), 2u);
        world.Frame(0.25f);
        // 0.25 s before the hold and 0.25 s after it: the loop stands at 0.5 and the one-shot has
        // just reached its end.
        EXPECT_NEAR(source.time(), 0.5, 1e-6);
        EXPECT_EQ(source.oneShotCount(), 0u);
    }
}

TEST(AudioSourceTest, PlayOnAHeldSourceSoundsOnceItRuns) {
    World world;
    AudioSource& source = AddSource(world, Level(0.5));
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    // This frame is twice as long as the clip: the started sound has to wait at position 0 and not
    // run out while the source is off.
    world.Frame(1.0f);
    source.SetEnabled(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
}

TEST(AudioSourceTest, ADestroyedSourceLeavesTheMixer) {
    World world;
    AudioSource& kept = AddSource(world, Level(1.0));
    AudioSource& gone = AddSource(world, Level(1.0));
    kept.Play();
    gone.Play();
    EXPECT_EQ(AudioMixer::For(world).sourceCount(), 2u);
    // The destroy is carried out at the end of the next frame, so the source leaves in the first
    // of these two while the kept one plays through both.
    world.Destroy(gone.sceneObject());
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(AudioMixer::For(world).sourceCount(), 1u);
    EXPECT_EQ(AudioMixer::For(world).Voices().size(), 1u);
    EXPECT_NEAR(kept.time(), 0.2, 1e-6);
}

}  // namespace
}  // namespace engine
