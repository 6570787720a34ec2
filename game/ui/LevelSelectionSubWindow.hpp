// The level map, a sub-window of the HUD: one spot per level, refreshed from the saved unlock and
// completion flags every time it opens.
#pragma once
#include <vector>

#include "game/ui/MapSpot.hpp"
#include "game/ui/Window.hpp"

namespace game {

class LevelSelectionSubWindow : public Window {
public:
    engine::Ref<engine::Animator> holderAnmtr;
    float timeToShowHolder = 0.5f;
    std::vector<engine::Ref<MapSpot>> mapSpots;

    void OnFirstFrame() override;
    void SetUp();
    engine::Routine IEShow() override;
    engine::Routine IEHide() override;
};

}  // namespace game
