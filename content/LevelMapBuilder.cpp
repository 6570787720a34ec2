#include "content/Interface.hpp"

#include "content/Tuning.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/MapSpot.hpp"

namespace content {

game::LevelSelectionSubWindow& MakeLevelMap(engine::World& world, engine::SceneObject& parent) {
    auto& map = MakeWindow<game::LevelSelectionSubWindow>(world, parent, "LevelSelectionSubwindow");
    AddBackdrop(map.sceneObject());
    engine::SceneObject& holder = MakePanel(world, map.sceneObject(), "MapHolder");
    map.holderAnmtr = holder.Get<engine::Animator>();
    for (int i = 0; i < tuning().mapSpots; ++i) {
        engine::SceneObject& o = MakeHolder(world, holder, "MapSpot");
        // A winding path up the screen: left, right, left, ...
        Place(o, {0.5f, 0.5f}, {i % 2 == 0 ? -200.0f : 200.0f, -600.0f + 170.0f * static_cast<float>(i)}, {220.0f, 150.0f});
        auto& spot = o.AddComponent<game::MapSpot>();
        spot.level = i;
        spot.imgLevelLayout = &o.AddComponent<engine::Image>();
        spot.sprMapShapeOn = "map_shape_on";
        spot.sprMapShapeOff = "map_shape_off";
        spot.levelNumHolder = &MakeHolder(world, o, "LevelNum");
        spot.txtLevelNum = &MakeLabel(world, *spot.levelNumHolder, "TxtLevelNum");
        spot.levelLockedHolder = &MakeHolder(world, o, "Locked");
        spot.levelSelectionHolder = &MakeHolder(world, o, "Selected");
        engine::SceneObject& button = MakeHolder(world, o, "BtnSelect");
        button.AddComponent<engine::Image>().sprite = "button_select";
        spot.btnSelect = &button.AddComponent<engine::Button>();
        spot.btnSelect->onClick.push_back([ref = engine::Ref<game::MapSpot>(spot)] {
            if (ref) ref->LoadLevel();
        });
        map.mapSpots.emplace_back(&spot);
    }
    return map;
}

}  // namespace content
