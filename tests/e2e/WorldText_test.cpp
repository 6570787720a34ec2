// The words of the built world as a player sees them: every caption at least 14 pixels tall on a
// 540 x 960 phone screen, and the labels that stand in the world (the sand's progress, a gate's price,
// the finish) inside the screen's safe area and never under the HUD, on phone and landscape screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/look/GameLooks.hpp"
#include "engine/view/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/TreasureCard.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "game/ui/Window.hpp"
#include "game/util/CameraFollow.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

struct Box2 {
    glm::vec2 min, max;
};

// A world that draws on a screen of the given size, with the camera following the player as the
// window's does.
void OpenOnScreen(testkit::TestWorld& t, int width, int height) {
    engine::Screen::Of(t.world).width = width;
    engine::Screen::Of(t.world).height = height;
    t.BuildGame();
    content::FitCanvases(t.world, width, height);
    engine::Camera::main(t.world)->sceneObject().AddComponent<game::CameraFollow>().Snap();
}

std::string PathOf(const engine::SceneObject& o) {
    std::string path = o.name();
    for (const engine::Transform* p = o.transform().parent(); p; p = p->parent())
        path = p->sceneObject().name() + "/" + path;
    return path;
}

std::vector<engine::Text*> AllTexts(engine::World& world) {
    std::vector<engine::Text*> texts;
    world.ForEachComponent(
        [&](engine::Component& c) {
            if (auto* text = dynamic_cast<engine::Text*>(&c)) texts.push_back(text);
        },
        true);
    return texts;
}

// The label's rectangle on the screen, from its four corners through the main camera.
Box2 ScreenBoxOf(engine::World& world, const engine::Text& text) {
    engine::Camera* camera = engine::Camera::main(world);
    Box2 b{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec3& c : text.WorldCorners()) {
        const glm::vec2 s(camera->WorldToScreen(c));
        b.min = glm::min(b.min, s);
        b.max = glm::max(b.max, s);
    }
    return b;
}

// The HUD as it stands on the screen: the counters and the buttons with their captions.
std::vector<Box2> HudBoxes(engine::World& world) {
    std::vector<Box2> boxes;
    world.ForEachComponent([&](engine::Component& c) {
        auto* rect = dynamic_cast<engine::UiRect*>(&c);
        if (!rect || !rect->sceneObject().active()) return;
        const engine::SceneObject& o = rect->sceneObject();
        // A button of the HUD (on the gameplay window itself) or a part of one; windows have buttons too.
        bool onHudButton = false;
        for (const engine::Transform* p = &o.transform(); p && p->parent(); p = p->parent())
            if (p->sceneObject().name().rfind("Btn", 0) == 0 && p->parent()->sceneObject().name() == "GameplayWindow")
                onHudButton = true;
        // The hint at the hose's full length hangs under the HUD while it is up.
        const bool hint = o.name() == "ReachHint" && engine::GroupStateOf(o).alpha > 0.01f;
        if (o.name() != "TxtCurrency" && !onHudButton && !hint) return;
        const auto corners = engine::ResolveRect(o).Corners();
        Box2 b{glm::vec2(corners[0]), glm::vec2(corners[0])};
        for (const glm::vec3& p : corners) {
            b.min = glm::min(b.min, glm::vec2(p));
            b.max = glm::max(b.max, glm::vec2(p));
        }
        boxes.push_back(b);
    });
    return boxes;
}

bool Overlap(const Box2& a, const Box2& b) {
    return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y;
}

TEST(WorldText, EveryCaptionIsAtLeastFourteenPixelsTallOnAPhone) {
    testkit::TestWorld t;
    OpenOnScreen(t, 540, 960);
    t.Seconds(2.5);
    // Every window open and at rest, so its captions are measured at the size a player reads them,
    // not shrunk away as a closed panel is.
    for (game::Window* window : t.world.FindComponents<game::Window>(true))
        if (!dynamic_cast<game::FadeWindow*>(window)) window->Show(false);
    t.Seconds(1.5);
    const std::vector<engine::Text*> texts = AllTexts(t.world);
    ASSERT_GT(texts.size(), 10u);
    int worldLabels = 0;
    for (engine::Text* text : texts) {
        const engine::SceneObject& o = text->sceneObject();
        float pixels = 0.0f;
        if (engine::Canvas* canvas = text->canvas()) {
            const float scale = o.transform().worldScale().y / canvas->transform().worldScale().y;
            pixels = text->fontSize * canvas->scaleFactor() * scale;
        } else {
            // As the player sees it walking up: standing a few steps in front, the camera behind.
            ++worldLabels;
            const glm::vec3 at = o.transform().worldPosition();
            game::Player::instance->transform().SetWorldPosition({at.x, 0.0f, at.z - 6.0f});
            engine::Camera::main(t.world)->sceneObject().Get<game::CameraFollow>()->Snap();
            // A label of a field not yet entered may have no words yet: measured with a digit in it.
            const std::string words = text->text;
            if (words.empty()) text->SetText("0");
            const Box2 b = ScreenBoxOf(t.world, *text);
            pixels = (b.max.y - b.min.y) * (text->fontSize / std::max(text->preferredSize().y, 1e-3f));
            text->SetText(words);
        }
        EXPECT_GE(pixels, 14.0f) << PathOf(o) << " (\"" << text->text << "\", font size " << text->fontSize << ")";
    }
    EXPECT_GE(worldLabels, 3) << "the progress labels, the gate signs and the finish";
}

TEST(WorldText, WorldLabelsStayInsideTheSafeAreaAndOutFromUnderTheHud) {
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{540, 960}, {1280, 720}, {720, 1600}};
    struct Spot {
        const char* what;
        glm::vec2 at;
        const char* mustShow;  // a label that has to be in view there, or null
    };
    const Spot spots[] = {
        {"at the start", {0.0f, -20.0f}, nullptr},
        {"at the sand's near edge", {3.0f, -9.0f}, "PercentageLabel"},
        {"in the middle of the sand", {0.0f, 0.0f}, "PercentageLabel"},
        {"at the sand's far edge", {0.0f, 8.0f}, "PercentageLabel"},
        {"beside the border", {16.0f, 4.0f}, nullptr},
        {"before the gate", {0.0f, 12.0f}, "FloatingSign"},
    };
    for (const Screen& s : screens) {
        testkit::TestWorld t;
        OpenOnScreen(t, s.width, s.height);
        t.Seconds(2.5);
        const float edge = 0.02f * static_cast<float>(std::min(s.width, s.height));
        for (const Spot& spot : spots) {
            game::Player::instance->transform().SetWorldPosition({spot.at.x, 0.0f, spot.at.y});
            t.Seconds(1.5);
            const std::vector<Box2> hud = HudBoxes(t.world);
            ASSERT_GE(hud.size(), 5u);
            bool required = spot.mustShow == nullptr;
            for (engine::Text* text : AllTexts(t.world)) {
                const engine::SceneObject& o = text->sceneObject();
                if (!text->isWorldLabel() || !text->enabled() || !o.active() || text->text.empty() ||
                    text->color.a < 0.01f)
                    continue;
                const Box2 b = ScreenBoxOf(t.world, *text);
                const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height) + " " + spot.what +
                                          ": " + PathOf(o) + " \"" + text->text + "\"";
                // Drawn at all means on the screen: a label wholly off it is no matter.
                const bool onScreen = b.max.x > 0.0f && b.min.x < static_cast<float>(s.width) && b.max.y > 0.0f &&
                                      b.min.y < static_cast<float>(s.height);
                if (!onScreen) continue;
                if (spot.mustShow && o.name() == spot.mustShow) required = true;
                // Every spot is in the first field: the next field's labels wait for the player there.
                EXPECT_EQ(PathOf(o).rfind("Level_0/", 0), 0u) << where;
                EXPECT_GE(b.min.x, edge) << where;
                EXPECT_GE(b.min.y, edge) << where;
                EXPECT_LE(b.max.x, static_cast<float>(s.width) - edge) << where;
                EXPECT_LE(b.max.y, static_cast<float>(s.height) - edge) << where;
                for (const Box2& h : hud) EXPECT_FALSE(Overlap(b, h)) << where << " sits under the HUD";
            }
            EXPECT_TRUE(required) << s.width << "x" << s.height << " " << spot.what << ": " << spot.mustShow
                                  << " is in view";
        }
    }
}

// A treasure found while the sand's progress stands at the top of the screen: the card comes down
// where the progress would be, and the progress keeps clear of it while it springs in, shows and fades.
TEST(WorldText, TheSandsProgressKeepsClearOfTheTreasureCard) {
    const glm::vec2 spots[] = {{3.0f, -9.0f}, {0.0f, -4.0f}, {0.0f, 0.0f}, {0.0f, 8.0f}};
    for (const glm::vec2 spot : spots) {
        testkit::TestWorld t;
        OpenOnScreen(t, 540, 960);
        t.Seconds(2.5);
        game::Player::instance->transform().SetWorldPosition({spot.x, 0.0f, spot.y});
        t.Seconds(1.5);
        engine::SceneObject* progress = t.world.FindByName("PercentageLabel");
        ASSERT_NE(progress, nullptr);
        const engine::Text& label = *progress->Get<engine::Text>();
        game::TreasureCard* news = game::UIManager::instance->gameplayWindow->collectionSubwindow->news.get();
        ASSERT_NE(news, nullptr);
        news->Announce(3);
        int framesTogether = 0;
        for (int frame = 0; news->showing(); ++frame) {
            t.Frames(1);
            const engine::SceneObject& card = *news->card;
            // A card faded to nothing covers nothing.
            if (!card.active() || engine::GroupStateOf(card).alpha <= 0.01f || !label.enabled() || !progress->active())
                continue;
            const auto c = engine::ResolveRect(card).Corners();
            Box2 cardBox{glm::vec2(c[0]), glm::vec2(c[0])};
            for (const glm::vec3& p : c) {
                cardBox.min = glm::min(cardBox.min, glm::vec2(p));
                cardBox.max = glm::max(cardBox.max, glm::vec2(p));
            }
            ++framesTogether;
            EXPECT_FALSE(Overlap(ScreenBoxOf(t.world, label), cardBox))
                << "at (" << spot.x << ", " << spot.y << "), frame " << frame
                << " of the card: the progress is under it";
        }
        EXPECT_GT(framesTogether, 0) << "at (" << spot.x << ", " << spot.y << "): the progress shows beside the card";
    }
}

}  // namespace
