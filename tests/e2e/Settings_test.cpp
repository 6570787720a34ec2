// The settings window through one finger: the settings button opens it, each switch flips sound or
// vibration, saves it at once and puts it into force, and a new game starts with what was saved. And
// how the windows close: a tap beside one (not the score window) or on its close button.
#include <gtest/gtest.h>

#include "game/feedback/AudioManager.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

struct Fixture {
    testkit::TestWorld t;
    game::SettingsWindow* window = nullptr;
    explicit Fixture(engine::PrefStore* store = nullptr) {
        if (store) t.UseStore(*store);
        t.BuildGame();
        t.Seconds(2.5);
        window = t.world.FindComponent<game::SettingsWindow>();
    }
    static engine::SceneObject* Named(engine::Transform& under, const char* name) {
        for (engine::Transform* child : under.children()) {
            if (child->sceneObject().name() == name) return &child->sceneObject();
            if (engine::SceneObject* found = Named(*child, name)) return found;
        }
        return nullptr;
    }
    // The element of that name in the settings window, or else anywhere (the HUD's buttons): other
    // windows have close buttons of the same name.
    void Tap(const char* name) {
        engine::SceneObject* o = window ? Named(window->transform(), name) : nullptr;
        if (!o) o = t.world.FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        e2e::TapElement(t, *o);
        t.Seconds(0.6);
    }
};

}  // namespace

TEST(Settings, TheSwitchesSaveAndApplySoundAndVibration) {
    Fixture f;
    ASSERT_NE(f.window, nullptr);
    game::AudioManager* audio = game::AudioManager::instance;
    ASSERT_NE(audio, nullptr);
    const float full = audio->m_GlobalVolume;
    ASSERT_GT(full, 0.0f);
    EXPECT_FALSE(f.window->isShown());
    f.Tap("BtnSettings");
    ASSERT_TRUE(f.window->isShown());
    EXPECT_EQ(f.window->txtSound->text, "SOUND: ON");

    struct Step {
        const char* button;
        bool sound, vibration;
    };
    const Step steps[] = {{"BtnSound", false, true},
                          {"BtnVibration", false, false},
                          {"BtnSound", true, false},
                          {"BtnVibration", true, true}};
    for (const Step& s : steps) {
        f.Tap(s.button);
        SCOPED_TRACE(s.button);
        EXPECT_EQ(f.t.prefs.GetInt(game::SettingsWindow::kSoundOnKey, -1), s.sound ? 1 : 0);
        EXPECT_EQ(audio->soundOn(), s.sound);
        // A silence rather than a volume: the mix stays as authored, for when sound comes back.
        EXPECT_EQ(audio->m_GlobalVolume, full);
        // Reading a switch never creates its key: vibration is saved only once it has been switched.
        EXPECT_EQ(f.t.prefs.HasKey(game::SettingsWindow::kVibrationOnKey), &s != &steps[0]);
        EXPECT_EQ(game::HapticsManager::hapticsEnabled, s.vibration);
        EXPECT_EQ(f.window->txtSound->text, s.sound ? "SOUND: ON" : "SOUND: OFF");
        EXPECT_EQ(f.window->txtVibration->text, s.vibration ? "VIBRATION: ON" : "VIBRATION: OFF");
    }
    f.Tap("BtnDone");
    EXPECT_FALSE(f.window->isShown());
}

TEST(Settings, ANewGameStartsWithTheSavedSwitches) {
    engine::MemoryPrefStore store;
    store.SetInt(game::SettingsWindow::kSoundOnKey, 0);
    store.SetInt(game::SettingsWindow::kVibrationOnKey, 0);
    Fixture f(&store);
    ASSERT_NE(game::AudioManager::instance, nullptr);
    EXPECT_FALSE(game::AudioManager::instance->soundOn());
    EXPECT_FALSE(game::HapticsManager::hapticsEnabled);
    EXPECT_EQ(f.window->txtSound->text, "SOUND: OFF");
    // Switching sound on lets the authored volume be heard.
    f.Tap("BtnSettings");
    f.Tap("BtnSound");
    EXPECT_GT(game::AudioManager::instance->m_GlobalVolume, 0.0f);
    EXPECT_TRUE(game::AudioManager::instance->soundOn());
    EXPECT_EQ(store.GetInt(game::SettingsWindow::kSoundOnKey), 1);
}

namespace {

struct Opened {
    const char* button;
    const char* window;
};

game::Window* WindowNamed(testkit::TestWorld& t, const char* name) {
    engine::SceneObject* o = t.world.FindByName(name);
    return o ? o->Get<game::Window>() : nullptr;
}

}  // namespace

TEST(Settings, ATapBesideAnOpenWindowClosesItWithoutMovingThePlayer) {
    const Opened cases[] = {{"BtnLevelMap", "LevelSelectionSubwindow"},
                            {"BtnCollection", "CollectionSubwindow"},
                            {"BtnSettings", "SettingsWindow"}};
    Fixture f;
    game::GameplayWindow* hud = game::UIManager::m_gameplayWindow();
    ASSERT_NE(hud, nullptr);
    engine::Animator* joystick = hud->dragParent->Get<engine::Animator>();
    // Low on the left, where no window has anything of its own.
    const glm::vec2 beside{80.0f, 300.0f};
    for (const Opened& c : cases) {
        SCOPED_TRACE(c.window);
        game::Window* window = WindowNamed(f.t, c.window);
        ASSERT_NE(window, nullptr);
        f.Tap(c.button);
        ASSERT_TRUE(window->isShown());
        const glm::vec2 start = e2e::PlayerGround();
        // A drag across the backdrop is no tap: the window stays.
        f.t.Drag(3, beside, beside + glm::vec2(300.0f, 0.0f), 20);
        f.t.FingerUp(3);
        f.t.Seconds(0.3);
        EXPECT_TRUE(window->isShown()) << "a drag across the backdrop closed the window";
        // A finger that lands on the backdrop and drags as if to steer, then lifts where it landed.
        f.t.FingerDown(3, beside);
        f.t.Frames(2);
        f.t.FingerMove(3, beside + glm::vec2(0.0f, 200.0f));
        f.t.Seconds(0.5);
        EXPECT_FALSE(joystick->GetBool("isShown")) << "the joystick came up under the window";
        f.t.FingerMove(3, beside);
        f.t.FingerUp(3);
        f.t.Seconds(0.6);
        EXPECT_FALSE(window->isShown());
        EXPECT_LT(glm::length(e2e::PlayerGround() - start), 0.01f) << "the player moved under the window";
        // Faded out through its animation within a second and a half.
        const engine::CanvasGroup* group = window->sceneObject().Get<engine::CanvasGroup>();
        EXPECT_TRUE(f.t.FramesUntil([&] { return group->alpha == 0.0f; }, 105)) << "not faded out";
    }
}

TEST(Settings, ATapOnTheSettingsPanelKeepsItOpenAndTheCloseButtonClosesIt) {
    Fixture f;
    f.Tap("BtnSettings");
    ASSERT_TRUE(f.window->isShown());
    engine::SceneObject* title = nullptr;
    for (engine::Transform* child : f.window->transform().children())
        if (child->sceneObject().name() == "Panel")
            for (engine::Transform* inner : child->children())
                if (inner->sceneObject().name() == "Title") title = &inner->sceneObject();
    ASSERT_NE(title, nullptr);
    // The title takes no touch: the finger lands on the panel.
    e2e::TapElement(f.t, *title);
    f.t.Seconds(0.6);
    EXPECT_TRUE(f.window->isShown()) << "a tap on the panel closed the window";
    EXPECT_EQ(f.window->sceneObject().Get<engine::CanvasGroup>()->alpha, 1.0f) << "not faded in";
    f.Tap("BtnClose");
    EXPECT_FALSE(f.window->isShown());
}

TEST(Settings, TheScoreWindowWaitsForNextOrRetry) {
    Fixture f;
    game::ScoreWindow* score = game::UIManager::instance->scoreWindow.get();
    ASSERT_NE(score, nullptr);
    score->Show(false);
    f.t.Seconds(1.0);
    ASSERT_TRUE(score->isShown());
    const glm::vec2 start = e2e::PlayerGround();
    f.t.Tap(3, {80.0f, 300.0f});
    f.t.Seconds(0.6);
    EXPECT_TRUE(score->isShown()) << "a tap beside the score window closed it";
    EXPECT_LT(glm::length(e2e::PlayerGround() - start), 0.01f);
}

TEST(Settings, ThePanelGrowsInAndShrinksAwayAsTheWindowFades) {
    Fixture f;
    engine::SceneObject* panel = nullptr;
    for (engine::Transform* child : f.window->transform().children())
        if (child->sceneObject().name() == "Panel") panel = &child->sceneObject();
    ASSERT_NE(panel, nullptr);
    const engine::CanvasGroup* group = f.window->sceneObject().Get<engine::CanvasGroup>();
    auto scale = [&] { return panel->transform().scale().x; };
    const float seconds = content::tuning().windowFadeSeconds;
    f.window->Show(true);
    f.t.Seconds(seconds / 2.0f);
    EXPECT_GT(scale(), 0.9f);
    EXPECT_LT(scale(), 1.0f);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    f.t.Seconds(seconds);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    f.window->Hide(true);
    f.t.Seconds(seconds / 2.0f);
    EXPECT_LT(scale(), 1.0f);
    EXPECT_GT(group->alpha, 0.0f);
    f.t.Seconds(seconds);
    EXPECT_FLOAT_EQ(scale(), 0.9f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}
