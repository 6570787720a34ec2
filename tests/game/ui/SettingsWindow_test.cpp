// The settings' switches: their keys in the store (saved, read back, defaults when never set), and
// what each one does to the game: the left-handed layout mirrors the HUD's corners, reduced motion
// stops the camera shake and thins the particles, larger text scales every caption.
#include "game/ui/SettingsWindow.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/view/Camera.hpp"
#include "engine/render/ParticleSimulator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/save/SaveKeys.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/util/Helper.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// Routines are started on a component, so this empty one exists only to run the camera shake in a
// world without the full game.
struct Host : engine::Component {};

using Switch = game::SettingsWindow::Switch;
using game::SettingsWindow;

TEST(SettingsKeys, EachSwitchHasItsStoredNameAndDefault) {
    struct Case {
        Switch which;
        const char* key;
        bool onWhenMissing;
    };
    const Case cases[] = {
        {Switch::Sound, "SoundOn", true},          {Switch::Vibration, "VibrationOn", true},
        {Switch::LeftHanded, "LeftHanded", false}, {Switch::ReducedMotion, "ReducedMotion", false},
        {Switch::LargerText, "LargerText", false},
    };
    // One world serves all the cases. That works because each switch has its own key, so a case
    // finds its key still unset.
    testkit::TestWorld t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(SettingsWindow::KeyOf(c.which), c.key);
        // The default must be read before the first SetOn, while the key is missing. The next
        // check then shows that reading did not store it.
        EXPECT_EQ(SettingsWindow::IsOn(c.which), c.onWhenMissing);
        EXPECT_FALSE(t.prefs.HasKey(c.key)) << "reading a switch created its key";
        SettingsWindow::SetOn(t.world, c.which, !c.onWhenMissing);
        // The fallback of -1 tells a stored 0 from a key that was not written at all. Each switch
        // goes away from its default first and then back, so both values are seen being written.
        EXPECT_EQ(t.prefs.GetInt(c.key, -1), c.onWhenMissing ? 0 : 1);
        EXPECT_EQ(SettingsWindow::IsOn(c.which), !c.onWhenMissing);
        SettingsWindow::SetOn(t.world, c.which, c.onWhenMissing);
        EXPECT_EQ(t.prefs.GetInt(c.key, -1), c.onWhenMissing ? 1 : 0);
        EXPECT_EQ(SettingsWindow::IsOn(c.which), c.onWhenMissing);
    }
}

TEST(SettingsKeys, AnyNonZeroValueReadsAsOn) {
    testkit::TestWorld t;
    t.prefs.SetInt(SettingsWindow::kLargerTextKey, 2);
    // A stored 0 must win over the default, which is on for sound.
    t.prefs.SetInt(SettingsWindow::kSoundOnKey, 0);
    EXPECT_TRUE(SettingsWindow::IsLargerText());
    EXPECT_FALSE(SettingsWindow::IsSoundOn());
}

TEST(SettingsKeys, TheOneListHoldsEveryWholeNameOnce) {
    // The set folds equal names into one, so its size falls below the list's as soon as a name is
    // repeated.
    const std::set<std::string_view> names(game::SaveKeys::kWholeNames.begin(), game::SaveKeys::kWholeNames.end());
    EXPECT_EQ(names.size(), game::SaveKeys::kWholeNames.size()) << "a name is listed twice";
    for (Switch s : SettingsWindow::kSwitches)
        EXPECT_EQ(names.count(SettingsWindow::KeyOf(s)), 1u) << SettingsWindow::KeyOf(s);
    // Names an old save holds under these spellings.
    for (const char* old :
         {"CurrentLevel", "PlayerExperience", "TutorialSuckSand", "LevelRound", "SoundOn", "VibrationOn"})
        EXPECT_EQ(names.count(old), 1u) << old;
}

// The screen rectangles of the HUD's corner elements, by name.
struct Corners {
    // Both lists run in step: names[i] belongs to rects[i]. The three buttons come first, at 0 to
    // 2, and the counters follow from 3.
    std::vector<std::string> names;
    std::vector<engine::ScreenRect> rects;
};

Corners Measure(engine::World& world) {
    Corners out;
    for (const char* name : {"BtnLevelMap", "BtnCollection", "BtnSettings"}) {
        engine::SceneObject* o = world.FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        // A missing button is reported and left out, which moves the later indices down. Callers
        // must check the number of rectangles before indexing by position.
        if (!o) continue;
        out.names.push_back(name);
        out.rects.push_back(engine::ResolveRect(*o));
    }
    for (game::CurrencyCounter* c : world.FindComponents<game::CurrencyCounter>(true)) {
        out.names.push_back(c->sceneObject().name());
        // The counter's text is measured, not the counter's own object, since the number is what
        // has to sit by the screen's edge.
        out.rects.push_back(engine::ResolveRect(c->txtCurrency->sceneObject()));
    }
    return out;
}

glm::vec2 Min(const engine::ScreenRect& r) {
    // Corners 0 and 2 are taken as a diagonal pair. Taking the smaller value on each axis gives
    // the lower bound whichever of the two comes first, so a flipped rectangle still measures
    // correctly.
    const auto c = r.Corners();
    return glm::min(glm::vec2(c[0]), glm::vec2(c[2]));
}
glm::vec2 Max(const engine::ScreenRect& r) {
    const auto c = r.Corners();
    return glm::max(glm::vec2(c[0]), glm::vec2(c[2]));
}

TEST(SettingsEffects, LeftHandedMirrorsTheHudCornersAndBack) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    const float width = static_cast<float>(engine::Screen::Of(t.world).width);
    const Corners right = Measure(t.world);
    // Three buttons and two counters. The checks below index up to 4, so the test has to stop here
    // if one is missing.
    ASSERT_EQ(right.rects.size(), 5u);
    // The outermost button by the right edge, the counters by the left one.
    EXPECT_GT(Max(right.rects[0]).x, width * 0.9f) << right.names[0];
    for (std::size_t i = 3; i < 5; ++i) EXPECT_LT(Min(right.rects[i]).x, width * 0.1f) << right.names[i];

    SettingsWindow::SetOn(t.world, Switch::LeftHanded, true);
    // Asking again for the same side must not flip them back.
    SettingsWindow::Apply(t.world);
    const Corners left = Measure(t.world);
    ASSERT_EQ(left.rects.size(), right.rects.size());
    for (std::size_t i = 0; i < left.rects.size(); ++i) {
        SCOPED_TRACE(left.names[i]);
        // A mirrored element swaps its edges: on a screen 1080 wide, one spanning x 10 to 110 must
        // end up at 970 to 1070. That is why the new left edge is compared with the old right one.
        // The heights stay as they were.
        EXPECT_NEAR(Min(left.rects[i]).x, width - Max(right.rects[i]).x, 0.01f);
        EXPECT_NEAR(Max(left.rects[i]).x, width - Min(right.rects[i]).x, 0.01f);
        EXPECT_NEAR(Min(left.rects[i]).y, Min(right.rects[i]).y, 0.01f);
        EXPECT_NEAR(Max(left.rects[i]).y, Max(right.rects[i]).y, 0.01f);
    }
    // The numbers read from the screen's edge on either side.
    game::CurrencyCounter* money = game::UIManager::instance->normalCurrencyCounter.get();
    EXPECT_EQ(money->txtCurrency->alignment, engine::TextAlignment::Right);

    SettingsWindow::SetOn(t.world, Switch::LeftHanded, false);
    const Corners back = Measure(t.world);
    for (std::size_t i = 0; i < back.rects.size(); ++i) {
        SCOPED_TRACE(back.names[i]);
        // Compared with the first measurement, so an offset left over from the two flips would
        // show.
        EXPECT_NEAR(Min(back.rects[i]).x, Min(right.rects[i]).x, 0.01f);
        EXPECT_NEAR(Max(back.rects[i]).x, Max(right.rects[i]).x, 0.01f);
    }
    EXPECT_EQ(money->txtCurrency->alignment, engine::TextAlignment::Left);
}

TEST(SettingsEffects, ASavedLeftHandedLayoutIsThereFromTheStart) {
    testkit::TestWorld t;
    // Written straight to the store before the game is built, with no call to SetOn or Apply:
    // building the game has to pick the layout up by itself.
    t.prefs.SetInt(SettingsWindow::kLeftHandedKey, 1);
    t.BuildGame();
    t.Seconds(0.1);
    const float width = static_cast<float>(engine::Screen::Of(t.world).width);
    engine::SceneObject* map = t.world.FindByName("BtnLevelMap");
    ASSERT_NE(map, nullptr);
    EXPECT_LT(Min(engine::ResolveRect(*map)).x, width * 0.1f);
    EXPECT_TRUE(game::UIManager::m_gameplayWindow()->leftHanded());
}

TEST(SettingsEffects, ReducedMotionStopsTheCameraShake) {
    // The run at full motion proves that the shake does move this camera. Without it, the reduced
    // run could pass merely because the routine did nothing.
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        testkit::TestWorld t;
        t.prefs.SetInt(SettingsWindow::kReducedMotionKey, reduced ? 1 : 0);
        engine::SceneObject& cam = t.world.CreateObject("MainCamera");
        // Helper::CameraVibrate is given no camera, so this small world has to supply a main
        // camera for it to find.
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>();
        cam.transform().SetPosition({1.0f, 2.0f, 3.0f});
        engine::SceneObject& host = t.world.CreateObject("Host");
        auto& owner = host.AddComponent<Host>();
        t.world.Spawn(cam);
        t.world.Spawn(host);
        owner.StartRoutine(game::Helper::CameraVibrate());
        bool moved = false;
        for (int i = 0; i < 20; ++i) {
            t.Frames(1);
            // Remembers a move in any of the 20 frames, as a shake may be back at its starting
            // point by the last one.
            moved = moved || cam.transform().position() != glm::vec3(1.0f, 2.0f, 3.0f);
        }
        EXPECT_EQ(moved, !reduced);
    }
}

TEST(SettingsEffects, ReducedMotionHalvesEveryParticleEffect) {
    struct Case {
        const char* what;
        float rate;
        int burst;
        int emitted;
    };
    // Each case feeds the system from one source only, the other two being zero, so a source that
    // escapes the halving cannot hide behind another.
    const Case cases[] = {{"a stream", 100.0f, 0, 0}, {"a burst", 0.0f, 40, 0}, {"direct emission", 0.0f, 0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int counts[2] = {0, 0};
        // counts[0] is the full-motion run and counts[1] the reduced one, each in a fresh world.
        for (int reduced = 0; reduced < 2; ++reduced) {
            testkit::TestWorld t;
            t.prefs.SetInt(SettingsWindow::kReducedMotionKey, reduced);
            // The key was set directly in the store, so Apply is needed to carry the setting into
            // this world.
            SettingsWindow::Apply(t.world);
            engine::SceneObject& o = t.world.CreateObject("Effect");
            auto& ps = o.AddComponent<engine::ParticleSystem>();
            ps.emitRate = c.rate;
            // Far longer than the second that is simulated, so no particle dies before the count
            // and particleCount equals the number emitted.
            ps.lifetime = 100.0f;
            ps.duration = 10.0f;
            if (c.burst > 0) ps.bursts = {{0.1f, c.burst}};
            t.world.Spawn(o);
            // Sixty calls for one particle each are the hard case for halving: rounding each call
            // by itself would give 0 or 60, so the half left over has to carry from one call to
            // the next to reach 30.
            if (c.emitted > 0)
                for (int i = 0; i < c.emitted; ++i) ps.Emit(1);
            t.Seconds(1.0);
            counts[reduced] = ps.particleCount();
        }
        const int full = counts[0];
        // Guards against an effect that emits nothing, since 0 is also half of 0.
        ASSERT_GT(full, 30);
        // Halved: every effect keeps one particle of two.
        const float expected = static_cast<float>(full) * 0.5f;
        // One particle either way is allowed for odd counts and for where the stream stands at the
        // last frame: a burst of 40 may leave 19 to 21.
        EXPECT_NEAR(static_cast<float>(counts[1]), expected, 1.0f) << full << " at full motion";
    }
}

TEST(SettingsEffects, LargerTextScalesEveryCaptionOnTheInterfaceOnly) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(0.1);
    std::vector<engine::Text*> labels = t.world.FindComponents<engine::Text>(true);
    ASSERT_FALSE(labels.empty());
    std::vector<float> before;
    // Kept in the order of labels, so before[i] is the original size of labels[i].
    for (engine::Text* l : labels) before.push_back(l->drawnFontSize());
    SettingsWindow::SetOn(t.world, Switch::LargerText, true);
    int scaled = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Labels that stand in the world keep their size. The rest grow by the scale factor,
        // measured on the drawn size.
        const float expected = labels[i]->isWorldLabel() ? before[i] : before[i] * SettingsWindow::kLargerTextScale;
        EXPECT_FLOAT_EQ(labels[i]->drawnFontSize(), expected) << labels[i]->sceneObject().name();
        if (!labels[i]->isWorldLabel()) ++scaled;
    }
    // Makes sure the loop met a fair number of interface captions and did not pass on world labels
    // alone.
    EXPECT_GT(scaled, 10);
    SettingsWindow::SetOn(t.world, Switch::LargerText, false);
    // Switching off must give back the original sizes, so the scale may not be multiplied into the
    // stored size again and again.
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_FLOAT_EQ(labels[i]->drawnFontSize(), before[i]);
}

TEST(SettingsEffects, HudCaptionsAreLargeEnoughToRead) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(0.1);
    for (const char* name : {"BtnLevelMap", "BtnCollection", "BtnSettings"}) {
        engine::SceneObject* button = t.world.FindByName(name);
        // Stops the test before the null button would be used to look for its caption.
        ASSERT_NE(button, nullptr) << name;
        auto* caption = button->FindInChildren<engine::Text>(true);
        ASSERT_NE(caption, nullptr) << name;
        // 14 pixels on a 540 x 960 phone: 28 on the 1080 x 1920 layout.
        EXPECT_GE(caption->fontSize, 28.0f) << name;
    }
}

}  // namespace
