/*
 * Builds the treasure window under a parent object and wires its elements into the window's
 * component. The backdrop comes first, then a panel with the title, the found count, the close
 * button and the hint, and on it a grid with one tile for each treasure kind. A kind's number ties
 * its tile, icon sprite and title together, so all of these follow one order.
 */
#include "content/Interface.hpp"
#include "content/PanelParts.hpp"

#include "content/WorldBuilder.hpp"
#include "game/upgrades/CollectionItem.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"

namespace content {
namespace {

// What the player calls each kind, in kind order.
constexpr const char* kTreasureTitles[kTreasureKinds] = {"Bicycle",   "Car",       "Football", "Robot", "Guitar",
                                                         "Megaphone", "Newspaper", "Ghost",    "Ring",  "Bow",
                                                         "Shield",    "Helmet",    "Book",     "Bone",  "Hat"};

constexpr int kColumns = 5;
// The 88 units between one tile's bottom and the next row's top hold the tile's name, which takes
// up 6 to 50 of them.
constexpr float kTileSize = 174.0f, kColumnStep = 184.0f, kRowStep = 262.0f;

}  // namespace

game::CollectionSubwindow& MakeCollection(engine::World& world, engine::SceneObject& parent) {
    auto& collection = MakeWindow<game::CollectionSubwindow>(world, parent, "CollectionSubwindow");
    AddBackdrop(collection.sceneObject());
    engine::SceneObject& holder = MakePanel(world, collection.sceneObject(), "CollectionHolder");
    // Replaces the fade controller that MakePanel put on the holder, so the panel moves apart from
    // the window's own fade.
    holder.Get<engine::Animator>()->controller = PopController();
    collection.holderAnmtr = holder.Get<engine::Animator>();
    // Clear of the HUD's buttons above and of the thumb's reach below.
    Place(holder, {0.5f, 0.5f}, {0.0f, -40.0f}, {1000.0f, 1160.0f});
    holder.AddComponent<engine::Image>().sprite = "panel";
    MakeTitle(world, holder, "TREASURES");
    engine::Text& count = MakeLabel(world, holder, "TxtFound");
    Place(count.sceneObject(), {0.5f, 1.0f}, {0.0f, -136.0f}, {400.0f, 64.0f});
    count.fontSize = 48.0f;
    count.color = {1.0f, 0.84f, 0.30f, 1.0f};
    count.touchable = false;
    collection.txtFound = &count;
    MakeCloseButton(world, holder, collection);
    engine::Text& hint = MakeLabel(world, holder, "TxtHint");
    Place(hint.sceneObject(), {0.5f, 0.0f}, {0.0f, 34.0f}, {800.0f, 56.0f});
    hint.fontSize = 34.0f;
    hint.color = {0.78f, 0.84f, 1.0f, 1.0f};
    hint.touchable = false;
    collection.txtHint = &hint;

    engine::SceneObject& grid = MakeHolder(world, holder, "Tiles");
    // Five steps of 184 make the grid 920 wide, inside the panel's 1000.
    Place(grid, {0.5f, 0.5f}, {0.0f, -88.0f}, {kColumnStep * kColumns, kRowStep * 3.0f});
    for (int i = 0; i < kTreasureKinds; ++i) {
        engine::SceneObject& o = MakeHolder(world, grid, "CollectionItem");
        // Five to a row, three rows, in kind order from the top left.
        const float column = static_cast<float>(i % kColumns) - 0.5f * static_cast<float>(kColumns - 1);
        // Whole-number division gives the row, counted from the top: kind 7 is in column 2 of row
        // 1, so both factors are 0 and its tile sits in the grid's middle column and middle row.
        const float row = 1.0f - static_cast<float>(i / kColumns);
        Place(o, {0.5f, 0.5f}, {kColumnStep * column, kRowStep * row + 20.0f}, {kTileSize, kTileSize});
        auto& tile = o.AddComponent<game::CollectionItemUI>();
        tile.id = i;
        tile.background = &o.AddComponent<engine::Image>();
        tile.background->sprite = "collection_tile";
        engine::SceneObject& icon = MakeHolder(world, o, "Icon");
        icon.Get<engine::UiRect>()->sizeOffset = {166.0f, 166.0f};
        tile.icon = &icon.AddComponent<engine::Image>();
        tile.icon->sprite = "treasure_" + std::to_string(i);
        tile.icon->touchable = false;
        tile.txtName = &MakeLabel(world, o, "TxtName");
        Place(tile.txtName->sceneObject(), {0.5f, 0.0f}, {0.0f, -50.0f}, {kColumnStep, 44.0f});
        tile.txtName->fontSize = 34.0f;
        tile.txtName->touchable = false;
        tile.treasureName = kTreasureTitles[i];
        // Added in kind order, so a tile's place in the list equals its id.
        collection.collectables.emplace_back(&tile);
    }
    return collection;
}

}  // namespace content
