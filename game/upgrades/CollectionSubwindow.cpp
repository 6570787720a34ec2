/*
 * Fills the tiles and the count from the save, which alone says what was found; no copy is kept
 * here. SetUp runs on the first frame and again at the start of each show routine, before the
 * window appears. A pickup in between goes through AddCollectionItem, which refreshes just its own
 * tile and the count.
 */
#include "game/upgrades/CollectionSubwindow.hpp"

#include "game/save/SaveManager.hpp"

namespace game {

void CollectionSubwindow::SetUp() {
    for (std::size_t i = 0; i < collectables.size(); ++i)
        if (CollectionItemUI* tile = collectables[i].get())
            tile->SetAquired(SaveManager::IsCollectionItemAquired(static_cast<int>(i)));
    ShowCount();
}

int CollectionSubwindow::FoundCount() const {
    int found = 0;
    for (std::size_t i = 0; i < collectables.size(); ++i)
        if (SaveManager::IsCollectionItemAquired(static_cast<int>(i))) ++found;
    return found;
}

void CollectionSubwindow::ShowCount() {
    const int found = FoundCount(), all = static_cast<int>(collectables.size());
    if (engine::Text* t = txtFound.get()) t->SetText(std::to_string(found) + " / " + std::to_string(all));
    if (engine::Text* t = txtHint.get())
        t->SetText(found >= all ? "You found them all!" : "Find them all in the fields");
}

void CollectionSubwindow::AddCollectionItem(int id) {
    // Saved before the range check, so an id without a tile is still kept, and before the tile and
    // the count, which read the save back.
    SaveManager::SaveCollectionItemAquired(id, true);
    if (id < 0 || id >= static_cast<int>(collectables.size())) return;
    if (CollectionItemUI* tile = collectables[static_cast<std::size_t>(id)].get())
        tile->SetAquired(SaveManager::IsCollectionItemAquired(id));
    ShowCount();
}

engine::Routine CollectionSubwindow::IEShow() {
    SetUp();
    if (TreasureCard* n = news.get()) n->ClearBadge();
    co_await StartRoutine(Window::IEShow());
    co_await engine::WaitSeconds(timeToShowHolder);
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool("isShown", true);
}

engine::Routine CollectionSubwindow::IEHide() {
    // The reverse of showing: the inner holder leaves first and the window follows after the
    // pause.
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool("isShown", false);
    co_await engine::WaitSeconds(timeToShowHolder);
    co_await StartRoutine(Window::IEHide());
}

}  // namespace game
