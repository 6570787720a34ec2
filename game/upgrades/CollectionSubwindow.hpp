// The collection window: one tile per treasure kind, and the saving of a newly collected treasure.
#pragma once
#include <vector>

#include "game/ui/Window.hpp"
#include "engine/ui/Text.hpp"
#include "game/upgrades/CollectionItemUI.hpp"
#include "game/ui/TreasureCard.hpp"

namespace game {

class CollectionSubwindow : public Window {
public:
    engine::Ref<engine::Animator> holderAnmtr;
    float timeToShowHolder = 0.5f;
    // Entry i is the tile of treasure id i.
    std::vector<engine::Ref<CollectionItemUI>> collectables;
    // "found / all", kept with the tiles, and a line under them that changes once all are found.
    engine::Ref<engine::Text> txtFound;
    engine::Ref<engine::Text> txtHint;
    // The count of new finds on the HUD's button, seen once the window opens.
    engine::Ref<TreasureCard> news;

    void OnFirstFrame() override { SetUp(); }
    void SetUp();
    void AddCollectionItem(int id);
    // How many of the tiles' treasures are saved as found.
    int FoundCount() const;
    engine::Routine IEShow() override;
    engine::Routine IEHide() override;

private:
    void ShowCount();
};

}  // namespace game
