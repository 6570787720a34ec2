/*
 * Checks the windows' show and hide behaviour, from the base class to the fade cover, the loading
 * screen, the interface root and the backdrop's tap rule. A window's shown flag changes within the
 * call, while its routines finish over later frames, so the tests step frames and look between
 * them. The fade tests follow one cycle: cover, middle action, uncover, end action. Most tests
 * build only the small scene they need by hand, and windows must have their links set before
 * Spawn.
 */
#include "game/ui/Window.hpp"

#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/LoadingScreenWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// Builds an object with an animator and a window of type W, and links the two before Spawn so that
// the window starts with its animator in place. The world owns the result, so the reference is
// good only as long as the object lives.
template <class W>
W& AddWindow(engine::World& world, const char* name, engine::AnimatorControllerPtr controller) {
    engine::SceneObject& o = world.CreateObject(name);
    auto& animator = o.AddComponent<engine::Animator>();
    animator.controller = std::move(controller);
    W& w = o.AddComponent<W>();
    w.anmtrWindow = &animator;
    world.Spawn(o);
    return w;
}

TEST(WindowTest, ShowThroughTheRoutineChangesIsShownInTheSameCall) {
    testkit::TestWorld t;
    auto& w = AddWindow<game::Window>(t.world, "W", content::WindowController());
    w.Show(true);
    EXPECT_TRUE(w.isShown());
    EXPECT_TRUE(w.IsRoutineRunning(w.ieShow));
    t.Frames(1);
    EXPECT_FALSE(w.IsRoutineRunning(w.ieShow)) << "the base routine waits one frame and ends";
}

TEST(WindowTest, LastWriteWinsWhenShowAndHideMeetInOneFrame) {
    testkit::TestWorld t;
    auto& w = AddWindow<game::Window>(t.world, "W", content::WindowController());
    w.Show(true);
    // Called while the show routine is still waiting for its frame, so both routines are pending
    // when the frames run.
    w.Hide(true);
    EXPECT_FALSE(w.isShown());
    t.Frames(2);
    EXPECT_FALSE(w.isShown()) << "neither routine undoes the other";
    w.Show(false);
    EXPECT_TRUE(w.isShown());
    w.Hide(false);
    EXPECT_FALSE(w.isShown());
}

TEST(WindowTest, AWindowWithoutItsControllerIgnoresShowAndHide) {
    testkit::TestWorld t;
    engine::SceneObject& o = t.world.CreateObject("Bare");
    // No animator is linked, so there is nothing to hold the shown state: the calls must do no
    // harm and isShown must answer false.
    auto& w = o.AddComponent<game::Window>();
    t.world.Spawn(o);
    w.Show(true);
    w.Hide(false);
    t.Frames(2);
    EXPECT_FALSE(w.isShown());
}

// Builds a lone fade window with its image and animator, without the rest of the game. With
// fadeTime at 1 s, each half of the cycle lasts 0.5 s, or 35 frames.
class FadeWindowTest : public ::testing::Test {
protected:
    FadeWindowTest() {
        engine::SceneObject& o = t.world.CreateObject("Fade");
        image = &o.AddComponent<engine::Image>();
        animator = &o.AddComponent<engine::Animator>();
        animator->controller = content::FadeController();
        fade = &o.AddComponent<game::FadeWindow>();
        fade->anmtrWindow = animator;
        fade->image = image;
        fade->fadeTime = 1.0f;
        t.world.Spawn(o);
    }
    // Frames until the flag flips, answering how many frames that took.
    int FramesUntil(const bool& flag) {
        int n = 0;
        // The flag is a reference, so a change made by an action during Frames is seen here. The
        // limit of 1000 ends the wait when the flag does not flip, and the frame count then fails
        // the caller's check.
        while (!flag && n < 1000) {
            t.Frames(1);
            ++n;
        }
        return n;
    }
    testkit::TestWorld t;
    engine::Image* image = nullptr;
    engine::Animator* animator = nullptr;
    game::FadeWindow* fade = nullptr;
};

TEST_F(FadeWindowTest, OpensCovered) {
    EXPECT_TRUE(fade->isShown());
    t.Frames(1);
    EXPECT_EQ(animator->currentStateName(0), "ANM_Fade_Shown");
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST_F(FadeWindowTest, CycleRunsTheMidActionWhileCoveredAndTheEndActionAfter) {
    // The cover is up from the start, so it is taken away first and given a second to clear. The
    // cycle then begins from an uncovered screen.
    fade->Hide(false);
    t.Seconds(1.0);
    bool mid = false, end = false;
    fade->midAction = [&] { mid = true; };
    fade->endAction = [&] { end = true; };
    fade->Show(true);
    EXPECT_TRUE(fade->isShown()) << "the cover starts at the call";
    // One frame for the base show routine, then half of fadeTime (35 frames of 1/70 s).
    EXPECT_EQ(FramesUntil(mid), 1 + 35);
    EXPECT_TRUE(fade->isShown());
    // The action is emptied once it has run, which is what keeps it from running again in the next
    // cycle.
    EXPECT_FALSE(fade->midAction);
    t.Frames(1);
    EXPECT_FALSE(fade->isShown()) << "uncovering starts one frame after the action";
    // One frame for the base hide routine, then the second half.
    EXPECT_EQ(FramesUntil(end), 1 + 35);
    EXPECT_FALSE(fade->endAction);
}

TEST_F(FadeWindowTest, WithoutAMidActionTheCoverGoesStraightToUncovering) {
    bool end = false;
    fade->endAction = [&] { end = true; };
    fade->Show(true);
    // After the same 36 frames the cover is already lifting, one frame sooner than in a cycle with
    // a middle action.
    t.Frames(1 + 35);
    EXPECT_FALSE(fade->isShown());
    EXPECT_EQ(FramesUntil(end), 1 + 35);
}

TEST_F(FadeWindowTest, ActionsAreOneShot) {
    int mids = 0;
    fade->midAction = [&] { ++mids; };
    fade->Show(true);
    // Two seconds are enough for the whole cycle of 1 s and its few extra frames, so the second
    // Show does not cut into the first.
    t.Seconds(2.0);
    fade->Show(true);
    t.Seconds(2.0);
    EXPECT_EQ(mids, 1);
}

TEST_F(FadeWindowTest, FadeColorIsTheCoverImagesColourAlphaIncluded) {
    fade->SetFadeColor({0.2f, 0.4f, 0.6f, 0.5f});
    EXPECT_EQ(image->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(fade->fadeColor(), image->color);
}

TEST(LoadingScreenWindowTest, HideAtOnceStillStopsTheParticles) {
    testkit::TestWorld t;
    auto& w = AddWindow<game::LoadingScreenWindow>(t.world, "Loading", content::WindowController());
    auto& particles = w.sceneObject().AddComponent<engine::ParticleSystem>();
    w.pSystem = &particles;
    // The system plays from the start, so finding it stopped at the end must be the work of the
    // window.
    ASSERT_TRUE(particles.isPlaying());
    w.Show(false);
    w.Hide(false);
    EXPECT_FALSE(w.isShown());
    EXPECT_FALSE(particles.isPlaying());
}

TEST(LoadingScreenWindowTest, ShowingWritesItsDebugLine) {
    testkit::TestWorld t;
    auto& w = AddWindow<game::LoadingScreenWindow>(t.world, "Loading", content::WindowController());
    w.Show(true);
    EXPECT_TRUE(w.isShown());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "SHOWING LOAD WINDOW"));
    w.Hide(true);  // no particle system linked: skipped
    EXPECT_FALSE(w.isShown());
}

TEST(UIManagerTest, ASecondInterfaceRootRemovesItself) {
    testkit::TestWorld t;
    t.BuildGame();
    game::UIManager* first = game::UIManager::instance;
    ASSERT_NE(first, nullptr);
    engine::SceneObject& second = t.world.CreateObject("UI (2)");
    // The reference turns empty when its object is destroyed. Using the plain reference for the
    // check below would touch an object that is gone.
    engine::Ref<engine::SceneObject> secondRef(second);
    second.AddComponent<game::UIManager>();
    t.world.Spawn(second);
    t.Frames(1);
    EXPECT_EQ(game::UIManager::instance, first);
    EXPECT_FALSE(secondRef) << "the second manager destroys its own object";
    // The first root has to outlive scene changes, or the instance pointer would lose its object.
    EXPECT_TRUE(first->sceneObject().survivesSceneLoad);
}

}  // namespace

TEST(WindowBackdropTest, OnlyAFingerThatComesUpNearWhereItWentDownIsATap) {
    struct Case {
        glm::vec2 start, end;
        bool tap;
    };
    // A 1080-pixel-wide screen with taps of up to 3 % of it: 32.4 pixels.
    const Case cases[] = {
        {{100.0f, 100.0f}, {100.0f, 100.0f}, true},
        {{100.0f, 100.0f}, {130.0f, 110.0f}, true},
        {{100.0f, 100.0f}, {100.0f, 133.0f}, false},
        {{100.0f, 100.0f}, {-100.0f, 100.0f}, false},
    };
    // The move by (30, 10) is about 31.6 pixels long and still a tap, while 33 pixels straight up
    // is just too far. The move to -100 has a negative difference, so it catches a comparison that
    // forgets to take the length.
    for (const Case& c : cases)
        EXPECT_EQ(game::WindowBackdrop::IsTap(c.start, c.end, 1080.0f, 0.03f), c.tap)
            << c.start.x << "," << c.start.y << " to " << c.end.x << "," << c.end.y;
}
