// The settings window in the real window: a finger tap on its HUD button opens it, its panel and
// captions are drawn, and a tap beside it closes it without moving the character.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.hpp"
#include "game/player/Player.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "tests/window/WindowSession.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

using namespace windowtest;

// An element's rectangle in window pixels, y down from the top.
struct Box {
    int x0, y0, x1, y1;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

Box BoxOf(const engine::SceneObject& o) {
    const auto c = engine::ResolveRect(o).Corners();
    const glm::vec2 lo = glm::min(glm::vec2(c[0]), glm::vec2(c[2])), hi = glm::max(glm::vec2(c[0]), glm::vec2(c[2]));
    return {static_cast<int>(lo.x), kHeight - static_cast<int>(hi.y), static_cast<int>(hi.x),
            kHeight - static_cast<int>(lo.y)};
}

engine::SceneObject* Child(const engine::SceneObject& parent, const char* name) {
    for (const engine::Transform* t : parent.transform().children())
        if (t->sceneObject().name() == name) return &t->sceneObject();
    return nullptr;
}

template <class F>
int Count(const std::vector<std::uint8_t>& p, const Box& b, F&& test) {
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(kHeight, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(kWidth, b.x1); ++x)
            if (test(At(p, x, y))) ++n;
    return n;
}

// The panel's deep blue, under its own slight transparency.
bool PanelBlue(Rgb c) { return std::abs(c.r - 41) < 22 && std::abs(c.g - 51) < 22 && std::abs(c.b - 92) < 26; }
bool White(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }

TEST(SettingsWindow, AFingerOnItsButtonOpensItDrawnWithItsCaptionsAndATapBesideClosesIt) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    s.Frames(165);
    auto* window = s.world->FindComponent<game::SettingsWindow>(true);
    ASSERT_NE(window, nullptr);
    engine::SceneObject* button = s.world->FindByName("BtnSettings");
    engine::SceneObject* panel = Child(window->sceneObject(), "Panel");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(panel, nullptr);
    engine::SceneObject* title = Child(*panel, "Title");
    ASSERT_NE(title, nullptr);
    const Box buttonBox = BoxOf(*button);
    const auto closed = s.Pixels();

    // A tap on the HUD button, as a finger does: down and up a few frames apart.
    PushMouse(SDL_MOUSEBUTTONDOWN, buttonBox.cx(), buttonBox.cy());
    s.Frames(3);
    PushMouse(SDL_MOUSEBUTTONUP, buttonBox.cx(), buttonBox.cy());
    s.Frames(25);
    ASSERT_TRUE(window->isShown());
    // Measured open: the panel grows in from a little smaller.
    const Box panelBox = BoxOf(*panel), titleBox = BoxOf(*title);
    ASSERT_GT(panelBox.x1 - panelBox.x0, 200);
    const int panelArea = (panelBox.x1 - panelBox.x0) * (panelBox.y1 - panelBox.y0);
    EXPECT_LT(Count(closed, panelBox, PanelBlue), panelArea / 10) << "the panel showed before it was opened";
    const auto open = s.Pixels();
    SavePicture(open, "window-settings.png");
    // The switches' rows cover nearly half of it; the blue shows round them.
    EXPECT_GT(Count(open, panelBox, PanelBlue), panelArea / 3) << "the panel is not drawn";
    EXPECT_GT(Count(open, titleBox, White), 150) << "the title's letters are not drawn";

    std::vector<std::string> captions;
    for (game::SettingsWindow::Switch sw : game::SettingsWindow::kSwitches)
        captions.push_back(window->CaptionOf(sw)->text);
    const std::vector<std::string> expected = {"SOUND: ON", "VIBRATION: ON", "LEFT-HANDED: OFF", "REDUCED MOTION: OFF",
                                               "LARGER TEXT: OFF"};
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(title->Get<engine::Text>()->text, "SETTINGS");
    // Each switch's caption is drawn in white on its row.
    for (game::SettingsWindow::Switch sw : game::SettingsWindow::kSwitches) {
        const Box row = BoxOf(window->CaptionOf(sw)->sceneObject());
        EXPECT_GT(Count(open, row, White), 100) << window->CaptionOf(sw)->text;
    }

    // Beside the panel, low on the left, a finger lands, slides as if to steer, and lifts.
    const glm::vec3 before = game::Player::instance->transform().worldPosition();
    const int x = panelBox.x0 / 2, y = (panelBox.y1 + kHeight) / 2;
    ASSERT_GT(y, panelBox.y1);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    s.Frames(2);
    for (int i = 0; i < 20; ++i) {
        PushMouse(SDL_MOUSEMOTION, x, y - 5);
        s.Frame();
    }
    PushMouse(SDL_MOUSEBUTTONUP, x, y - 5);
    s.Frames(25);
    EXPECT_FALSE(window->isShown());
    const glm::vec3 after = game::Player::instance->transform().worldPosition();
    EXPECT_LT(glm::length(after - before), 0.01f) << "the tap beside the window moved the character";
    EXPECT_LT(Count(s.Pixels(), panelBox, PanelBlue), panelArea / 10) << "the panel is still drawn";
}

}  // namespace
