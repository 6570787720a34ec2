#include "content/Interface.hpp"

#include <algorithm>
#include <cmath>

#include "content/PanelParts.hpp"
#include "content/Tuning.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/MapSpot.hpp"

namespace content {
namespace {

// A run of up to ten levels on one page; a longer map pages by eight.
constexpr int kWholeRun = 10;
constexpr int kSpotsPerPage = 8;
// Where a page's spots lie, from the bottom up: a path that snakes across the panel and back, two
// spots a row, with a little rise along each row so it reads as a road rather than a grid.
constexpr glm::vec2 kSpotPlaces[kSpotsPerPage] = {{-250.0f, -307.0f}, {190.0f, -270.0f}, {250.0f, -84.0f},
                                                  {-190.0f, -47.0f},  {-250.0f, 130.0f}, {190.0f, 167.0f},
                                                  {250.0f, 344.0f},   {-190.0f, 372.0f}};
// The same road with ten smaller spots, rows a little closer.
constexpr glm::vec2 kRunPlaces[kWholeRun] = {{-260.0f, -330.0f}, {200.0f, -300.0f}, {260.0f, -160.0f},
                                             {-200.0f, -130.0f}, {-260.0f, 10.0f},  {200.0f, 40.0f},
                                             {260.0f, 180.0f},   {-200.0f, 210.0f}, {-260.0f, 350.0f},
                                             {200.0f, 380.0f}};
// One dot of the path every this many units of the gap between two spots' rims.
constexpr float kDotSpacing = 75.0f;

engine::Button& MakePageButton(engine::World& world, engine::SceneObject& panel, const char* name, float x) {
    engine::SceneObject& o = MakeHolder(world, panel, name);
    Place(o, {0.5f, 0.0f}, {x, 16.0f}, {150.0f, 100.0f});
    o.AddComponent<engine::Image>().sprite = "button_page";
    return o.AddComponent<engine::Button>();
}

}  // namespace

game::LevelSelectionSubWindow& MakeLevelMap(engine::World& world, engine::SceneObject& parent, int levels) {
    auto& map = MakeWindow<game::LevelSelectionSubWindow>(world, parent, "LevelSelectionSubwindow");
    AddBackdrop(map.sceneObject());
    engine::SceneObject& holder = MakePanel(world, map.sceneObject(), "MapHolder");
    holder.Get<engine::Animator>()->controller = PopController();
    map.holderAnmtr = holder.Get<engine::Animator>();
    Place(holder, {0.5f, 0.5f}, {0.0f, -40.0f}, {1000.0f, 1160.0f});
    holder.AddComponent<engine::Image>().sprite = "panel";
    // The map itself: a sandy board inside the panel's frame.
    engine::SceneObject& board = MakeHolder(world, holder, "MapBoard");
    // Room below it for the page buttons.
    Place(board, {0.5f, 0.5f}, {0.0f, -5.0f}, {920.0f, 890.0f});
    board.AddComponent<engine::Image>().sprite = "map_board";
    board.Get<engine::Image>()->touchable = false;
    MakeTitle(world, holder, "MAP");
    MakeCloseButton(world, holder, map);
    const bool wholeRun = levels <= kWholeRun;
    const int perPage = wholeRun ? kWholeRun : kSpotsPerPage;
    const glm::vec2* places = wholeRun ? kRunPlaces : kSpotPlaces;
    const float spotSize = wholeRun ? 130.0f : 150.0f;
    map.spotsPerPage = perPage;

    engine::SceneObject* page = nullptr;
    for (int i = 0; i < levels; ++i) {
        const int slot = i % perPage;
        if (slot == 0) {
            page = &MakeHolder(world, holder, "MapPage");
            Place(*page, {0.5f, 0.5f}, {0.0f, -40.0f}, {1000.0f, 1000.0f});
            map.pages.emplace_back(page);
        }
        const glm::vec2 at = places[slot];
        // The path from the previous spot on the page, under this one, spread over the gap between
        // the two spots' rims.
        if (slot > 0) {
            const glm::vec2 from = places[slot - 1];
            const float length = glm::length(at - from);
            const float rim = std::min(0.5f * spotSize / length, 0.45f);
            const int dots = std::max(1, static_cast<int>(length * (1.0f - 2.0f * rim) / kDotSpacing));
            for (int d = 1; d <= dots; ++d) {
                const float f = rim + (1.0f - 2.0f * rim) * static_cast<float>(d) / static_cast<float>(dots + 1);
                engine::SceneObject& dot = MakeHolder(world, *page, "PathDot");
                Place(dot, {0.5f, 0.5f}, from + (at - from) * f, {30.0f, 30.0f});
                auto& image = dot.AddComponent<engine::Image>();
                image.sprite = "map_path_dot";
                image.touchable = false;
            }
        }

        engine::SceneObject& o = MakeHolder(world, *page, "MapSpot");
        Place(o, {0.5f, 0.5f}, at, {spotSize, spotSize});
        auto& spot = o.AddComponent<game::MapSpot>();
        spot.level = i;
        spot.imgLevelLayout = &o.AddComponent<engine::Image>();
        spot.sprMapShapeOn = "map_shape_on";
        spot.sprMapShapeOff = "map_shape_off";
        // The completed mark first, so the number stands on it.
        spot.levelSelectionHolder = &MakeHolder(world, o, "Selected");
        spot.levelSelectionHolder->Get<engine::UiRect>()->sizeOffset = {spotSize, spotSize};
        // The button's mark lies under the number.
        engine::SceneObject& button = MakeHolder(world, o, "BtnSelect");
        button.Get<engine::UiRect>()->sizeOffset = {spotSize, spotSize};
        button.AddComponent<engine::Image>().sprite = "button_select";
        spot.btnSelect = &button.AddComponent<engine::Button>();
        spot.btnSelect->onClick.push_back([ref = engine::Ref<game::MapSpot>(spot)] {
            if (ref) ref->LoadLevel();
        });
        spot.levelNumHolder = &MakeHolder(world, o, "LevelNum");
        spot.levelNumHolder->Get<engine::UiRect>()->sizeOffset = {spotSize, spotSize};
        spot.txtLevelNum = &MakeLabel(world, *spot.levelNumHolder, "TxtLevelNum");
        spot.txtLevelNum->sceneObject().Get<engine::UiRect>()->sizeOffset = {spotSize, spotSize};
        // Three-digit levels still fit inside the spot.
        spot.txtLevelNum->fontSize = i + 1 >= 100 ? 52.0f : wholeRun ? 64.0f : 72.0f;
        spot.txtLevelNum->touchable = false;
        spot.levelLockedHolder = &MakeHolder(world, o, "Locked");
        spot.levelLockedHolder->Get<engine::UiRect>()->sizeOffset = {spotSize, spotSize};
        map.mapSpots.emplace_back(&spot);
    }

    // Said once the run has come round again: the same levels, dearer gates. Under the board, where a
    // map of one page has no page buttons.
    engine::Text& roundText = MakeLabel(world, holder, "TxtRound");
    Place(roundText.sceneObject(), {0.5f, 0.0f}, {0.0f, 68.0f}, {900.0f, 60.0f});
    roundText.fontSize = 40.0f;
    roundText.touchable = false;
    roundText.SetText("");

    map.btnPreviousPage = &MakePageButton(world, holder, "BtnPreviousPage", -300.0f);
    map.btnNextPage = &MakePageButton(world, holder, "BtnNextPage", 300.0f);
    engine::Text& pageText = MakeLabel(world, holder, "TxtPage");
    Place(pageText.sceneObject(), {0.5f, 0.0f}, {0.0f, 30.0f}, {300.0f, 70.0f});
    pageText.fontSize = 44.0f;
    pageText.touchable = false;
    map.txtPage = &pageText;
    map.btnPreviousPage->onClick.push_back([m = engine::Ref<game::LevelSelectionSubWindow>(map)] {
        if (m) m->ShowPage(m->shownPage() - 1);
    });
    map.btnNextPage->onClick.push_back([m = engine::Ref<game::LevelSelectionSubWindow>(map)] {
        if (m) m->ShowPage(m->shownPage() + 1);
    });
    return map;
}

void ShowRunOnMap(int round) {
    game::UIManager* ui = game::UIManager::instance;
    game::GameplayWindow* hud = ui ? ui->gameplayWindow.get() : nullptr;
    game::LevelSelectionSubWindow* map = hud ? hud->levelSelectionSubwindow.get() : nullptr;
    if (!map) return;
    const int perRun = std::max(static_cast<int>(map->mapSpots.size()), 1);
    const int repeat = std::max(round, 0) / perRun;
    // The spots stand for this time round's levels, numbered on through the run.
    for (auto& ref : map->mapSpots)
        if (game::MapSpot* spot = ref.get()) {
            spot->level = repeat * perRun + (spot->level % perRun);
            if (engine::Text* number = spot->txtLevelNum.get()) {
                number->SetText(std::to_string(spot->level + 1));
                number->fontSize = spot->level + 1 >= 100 ? 48.0f : 64.0f;
            }
        }
    for (engine::Text* caption : map->sceneObject().GetInChildren<engine::Text>(true))
        if (caption->sceneObject().name() == "TxtRound")
            caption->SetText(repeat > 0 ? "ROUND " + std::to_string(repeat + 1) + ": THE SAME LEVELS, DEARER GATES" : "");
    map->SetUp();
}

}  // namespace content
