// The collection and the map in the window, opened by a finger on their HUD buttons: each is drawn
// over the world with its own texts, the treasures' icons are their models in colour or as their
// black silhouettes, and the close button closes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/look/TreasurePictures.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "tests/window/WindowSession.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

using namespace windowtest;

// A rectangle of the picture, rows from the top.
struct Box {
    int x0, y0, x1, y1;
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
    // The box without a share of its width and height at each side.
    Box Inset(float share) const {
        const int dx = static_cast<int>(static_cast<float>(x1 - x0) * share),
                  dy = static_cast<int>(static_cast<float>(y1 - y0) * share);
        return {x0 + dx, y0 + dy, x1 - dx, y1 - dy};
    }
};

Box BoxOf(const engine::SceneObject& o) {
    const auto c = engine::ResolveRect(o).Corners();
    const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
    const float bottom = std::min(c[0].y, c[2].y), top = std::max(c[0].y, c[2].y);
    return {std::max(0, static_cast<int>(left)), std::max(0, kHeight - static_cast<int>(top)),
            std::min(kWidth, static_cast<int>(right)), std::min(kHeight, kHeight - static_cast<int>(bottom))};
}

// The window point of an interface object's centre, rows from the top.
SDL_Point CentreOf(const engine::SceneObject& o) {
    const Box b = BoxOf(o);
    return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

int Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const Box& box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            if (Distance(At(a, x, y), At(b, x, y)) > 40) ++n;
    return n;
}

// A finger's tap as the window gets it: down in one frame, up in the next.
void Tap(Session& s, SDL_Point at) {
    PushMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    s.Frame();
    PushMouse(SDL_MOUSEBUTTONUP, at.x, at.y);
    s.Frame();
}

// The texts shown under an object, in drawing order.
void TextsUnder(const engine::SceneObject& o, std::vector<std::string>& out) {
    if (!o.active()) return;
    if (const engine::Text* t = o.Get<engine::Text>(); t && t->enabled() && !t->text.empty()) out.push_back(t->text);
    for (engine::Transform* child : o.transform().children()) TextsUnder(child->sceneObject(), out);
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const engine::SceneObject* Named(const engine::SceneObject& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (engine::Transform* child : o.transform().children())
        if (const engine::SceneObject* found = Named(child->sceneObject(), name)) return found;
    return nullptr;
}

// The HUD's button by its object's name.
const engine::SceneObject& HudButton(const char* name) {
    const engine::SceneObject* b = Named(game::UIManager::m_gameplayWindow()->sceneObject(), name);
    EXPECT_NE(b, nullptr) << name;
    return *b;
}

// The pixels of a box that show something other than the colour at `ground` (the tile behind).
std::vector<bool> Figure(const std::vector<std::uint8_t>& p, const Box& box, SDL_Point ground) {
    const Rgb behind = At(p, ground.x, ground.y);
    std::vector<bool> figure;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) figure.push_back(Distance(At(p, x, y), behind) > 60);
    return figure;
}

int Count(const std::vector<bool>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

// Shared pixels over the pixels of either: 1 for the same shape, 0 for shapes that never meet.
double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<double>(both) / either : 0.0;
}

// About a second: the window's fade, the holder's wait and its pop.
constexpr int kOpening = 80;

}  // namespace

TEST(CollectionAndMap, TheTreasuresButtonOpensTheCollectionWithItsCountNamesAndCloseButton) {
    START_XVFB_OR_SKIP(server);
    Session s;
    for (int id : {0, 2, 11}) s.store.SetInt("IsCollectionItem" + std::to_string(id) + "Aquired", 1);
    ASSERT_TRUE(s.Open());
    s.Frames(200);
    game::CollectionSubwindow& collection = *game::UIManager::m_gameplayWindow()->collectionSubwindow;
    const engine::SceneObject& panel = collection.holderAnmtr->sceneObject();
    const Box box = BoxOf(panel);
    ASSERT_GT(box.area(), kWidth * kHeight / 3) << "the panel covers most of the screen";
    const auto before = s.Pixels();

    Tap(s, CentreOf(HudButton("BtnCollection")));
    s.Frames(kOpening);
    ASSERT_TRUE(collection.isShown());
    const auto open = s.Pixels();
    SavePicture(open, "window-collection.png");
    EXPECT_GT(Changed(before, open, box), box.area() * 6 / 10) << "the panel is not drawn over the world";

    std::vector<std::string> texts;
    TextsUnder(panel, texts);
    EXPECT_TRUE(Has(texts, "TREASURES"));
    EXPECT_TRUE(Has(texts, "3 / 15"));
    for (const char* found : {"Bicycle", "Football", "Helmet"}) EXPECT_TRUE(Has(texts, found)) << found;
    for (const char* hidden : {"Car", "Robot", "Hat"})
        EXPECT_FALSE(Has(texts, hidden)) << hidden << " is not found yet";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "???"), 12);

    const engine::SceneObject* close = Named(panel, "BtnClose");
    ASSERT_NE(close, nullptr);
    Tap(s, CentreOf(*close));
    s.Frames(kOpening);
    EXPECT_FALSE(collection.isShown());
    EXPECT_LT(Changed(before, s.Pixels(), box), box.area() / 10) << "the closed window is still drawn";
}

TEST(CollectionAndMap, TheMapButtonOpensTheMapWithACompletedACurrentAndLockedSpots) {
    START_XVFB_OR_SKIP(server);
    Session s;
    s.store.SetInt("IsLevel0Completed", 1);
    s.store.SetInt("IsLevel1Unlocked", 1);
    ASSERT_TRUE(s.Open());
    s.Frames(200);
    game::LevelSelectionSubWindow& map = *game::UIManager::m_gameplayWindow()->levelSelectionSubwindow;
    const engine::SceneObject& panel = map.holderAnmtr->sceneObject();
    const Box box = BoxOf(panel);
    const auto before = s.Pixels();

    Tap(s, CentreOf(HudButton("BtnLevelMap")));
    s.Frames(kOpening);
    ASSERT_TRUE(map.isShown());
    const auto open = s.Pixels();
    SavePicture(open, "window-map.png");
    EXPECT_GT(Changed(before, open, box), box.area() * 6 / 10);

    std::vector<std::string> texts;
    TextsUnder(panel, texts);
    EXPECT_TRUE(Has(texts, "MAP"));
    EXPECT_TRUE(Has(texts, "1"));
    EXPECT_TRUE(Has(texts, "2"));
    EXPECT_FALSE(Has(texts, "3")) << "a locked level shows its lock, not its number";
    EXPECT_FALSE(Has(texts, "1 / 1")) << "one page needs no page count";

    // Each state in its own colour, read at the same place of each spot, inside its rim.
    struct Case {
        int spot;
        const char* state;
        bool (*looks)(Rgb);
    };
    const Case cases[] = {
        {0, "completed: green", [](Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; }},
        {1, "to play next: gold", [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 100; }},
        {2, "locked: grey", [](Rgb c) { return c.b >= c.r && std::abs(c.r - c.g) < 30 && c.b - c.r < 70 && c.r > 60; }},
    };
    for (const Case& c : cases) {
        const Box spot = BoxOf(map.mapSpots[static_cast<std::size_t>(c.spot)]->sceneObject());
        const int r = (spot.x1 - spot.x0) / 2;
        const Rgb at = At(open, (spot.x0 + spot.x1) / 2 - r * 6 / 10, (spot.y0 + spot.y1) / 2 - r * 4 / 10);
        EXPECT_TRUE(c.looks(at)) << "spot " << c.spot << " should look " << c.state << ", not " << at.r << "," << at.g
                                 << "," << at.b;
    }

    const engine::SceneObject* close = Named(panel, "BtnClose");
    ASSERT_NE(close, nullptr);
    Tap(s, CentreOf(*close));
    s.Frames(kOpening);
    EXPECT_FALSE(map.isShown());
    EXPECT_LT(Changed(before, s.Pixels(), box), box.area() / 10);
}

TEST(CollectionAndMap, TreasureIconsAreTheirModelsInColourOrAsThatModelsBlackSilhouette) {
    START_XVFB_OR_SKIP(server);
    Session s;
    for (int id : {0, 2}) s.store.SetInt("IsCollectionItem" + std::to_string(id) + "Aquired", 1);
    ASSERT_TRUE(s.Open());
    s.Frames(200);
    game::CollectionSubwindow& collection = *game::UIManager::m_gameplayWindow()->collectionSubwindow;
    EXPECT_EQ(s.renderer->bakedPictures(), 0u) << "the icons are made before anything shows them";
    collection.Show(true);
    s.Frames(kOpening);
    EXPECT_EQ(s.renderer->bakedPictures(), content::TreasurePictures()->id);
    // Inside the tile's rounded corners, which would count as a figure in every tile; the tile's own
    // colour is read just inside the icon's left edge, in the margin the picture leaves round its model.
    const Box bicycleIcon = BoxOf(collection.collectables[0]->icon->sceneObject());
    const Box footballIcon = BoxOf(collection.collectables[2]->icon->sceneObject());
    const Box bicycle = bicycleIcon.Inset(0.1f), football = footballIcon.Inset(0.1f);
    auto groundOf = [](const Box& b) { return SDL_Point{b.x0 + 2, (b.y0 + b.y1) / 2}; };
    ASSERT_GT(bicycle.area(), 40 * 40);
    ASSERT_EQ(bicycle.area(), football.area());
    const auto found = s.Pixels();
    const std::vector<bool> bicycleInColour = Figure(found, bicycle, groundOf(bicycleIcon));
    const std::vector<bool> footballInColour = Figure(found, football, groundOf(footballIcon));

    collection.collectables[0]->SetAquired(false);
    s.Frame();
    const auto hidden = s.Pixels();
    std::vector<bool> silhouette;
    int coloured = 0, darkWhenFound = 0;
    for (int y = bicycle.y0; y < bicycle.y1; ++y)
        for (int x = bicycle.x0; x < bicycle.x1; ++x) {
            const Rgb c = At(hidden, x, y);
            silhouette.push_back(std::max({c.r, c.g, c.b}) < 45);
        }
    for (std::size_t i = 0; i < silhouette.size(); ++i) {
        const int x = bicycle.x0 + static_cast<int>(i) % (bicycle.x1 - bicycle.x0);
        const int y = bicycle.y0 + static_cast<int>(i) / (bicycle.x1 - bicycle.x0);
        const Rgb c = At(found, x, y);
        if (!bicycleInColour[i]) continue;
        if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60) ++coloured;
        if (std::max({c.r, c.g, c.b}) < 45) ++darkWhenFound;
    }

    const int area = bicycle.area();
    EXPECT_GT(Count(bicycleInColour), area / 25) << "no model in the found tile";
    EXPECT_GT(Count(silhouette), area / 25) << "no silhouette in the tile not found";
    EXPECT_GT(coloured, Count(bicycleInColour) / 10) << "the found model is not in colour";
    EXPECT_LT(darkWhenFound, Count(bicycleInColour) / 2) << "the found model is mostly black";
    EXPECT_GT(Overlap(bicycleInColour, silhouette), 0.7) << "the silhouette is not the same model's";
    EXPECT_GT(Changed(found, hidden, bicycle), area / 25);
    // Both sit in the middle of their tiles, so they share much; one picture twice would share all.
    EXPECT_LT(Overlap(bicycleInColour, footballInColour), 0.8) << "two kinds show the same picture";
}
