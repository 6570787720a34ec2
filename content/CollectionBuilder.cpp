#include "content/Interface.hpp"

#include "content/WorldBuilder.hpp"
#include "game/upgrades/CollectionItem.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"

namespace content {

game::CollectionSubwindow& MakeCollection(engine::World& world, engine::SceneObject& parent) {
    auto& collection = MakeWindow<game::CollectionSubwindow>(world, parent, "CollectionSubwindow");
    AddBackdrop(collection.sceneObject());
    engine::SceneObject& holder = MakePanel(world, collection.sceneObject(), "CollectionHolder");
    collection.holderAnmtr = holder.Get<engine::Animator>();
    for (int i = 0; i < kTreasureKinds; ++i) {
        engine::SceneObject& o = MakeHolder(world, holder, "CollectionItem");
        // Five to a row, three rows, in kind order from the top left.
        Place(o, {0.5f, 0.5f}, {-400.0f + 200.0f * static_cast<float>(i % 5), 220.0f - 220.0f * static_cast<float>(i / 5)},
              {180.0f, 180.0f});
        auto& tile = o.AddComponent<game::CollectionItemUI>();
        tile.id = i;
        tile.background = &o.AddComponent<engine::Image>();
        engine::SceneObject& icon = MakeHolder(world, o, "Icon");
        icon.Get<engine::UiRect>()->sizeOffset = {140.0f, 140.0f};
        tile.icon = &icon.AddComponent<engine::Image>();
        tile.icon->sprite = "treasure_" + std::to_string(i);
        collection.collectables.emplace_back(&tile);
    }
    return collection;
}

}  // namespace content
