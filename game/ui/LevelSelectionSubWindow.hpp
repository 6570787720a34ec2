// The level map, a sub-window of the HUD: one spot per level, refreshed from the saved unlock and
// completion flags every time it opens. The spots lie on pages shown one at a time, so the map takes
// any number of levels; it opens on the page of the level to play next.
#pragma once
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/MapSpot.hpp"
#include "game/ui/Window.hpp"

namespace game {

class LevelSelectionSubWindow : public Window {
public:
    engine::Ref<engine::Animator> holderAnmtr;
    float timeToShowHolder = 0.5f;
    std::vector<engine::Ref<MapSpot>> mapSpots;

    // Page k holds the spots k * spotsPerPage onwards, as children.
    std::vector<engine::Ref<engine::SceneObject>> pages;
    int spotsPerPage = 8;
    engine::Ref<engine::Button> btnPreviousPage;
    engine::Ref<engine::Button> btnNextPage;
    // "page / pages", and switched off with the page buttons when there is one page only.
    engine::Ref<engine::Text> txtPage;

    void OnFirstFrame() override;
    void SetUp();
    engine::Routine IEShow() override;
    engine::Routine IEHide() override;

    int PageCount() const;
    int shownPage() const { return shownPage_; }
    // Shows one page (kept within the pages there are) and the buttons that lead to its neighbours.
    void ShowPage(int page);
    // The spot of the level to play next: the first unlocked one not completed, else the last unlocked
    // one, else the first; -1 without spots. Read from the spots' last states.
    int CurrentSpot() const;

private:
    int shownPage_ = 0;
};

}  // namespace game
