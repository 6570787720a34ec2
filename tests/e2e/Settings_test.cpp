// The settings window through one finger: the settings button opens it, each switch flips sound or
// vibration, saves it at once and puts it into force, and a new game starts with what was saved.
#include <gtest/gtest.h>

#include "game/feedback/AudioManager.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/ui/SettingsWindow.hpp"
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
    void Tap(const char* name) {
        engine::SceneObject* o = t.world.FindByName(name);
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
    const Step steps[] = {{"BtnSound", false, true}, {"BtnVibration", false, false}, {"BtnSound", true, false},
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
