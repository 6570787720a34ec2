#include "game/upgrades/CollectionItem.hpp"

#include "game/feedback/AudioManager.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"

namespace game {

void CollectionItem::OnOverlapBegin(engine::Collider& other) {
    if (isTaken || !other.sceneObject().HasTag("Player")) return;
    TreasureHandler* handler = treasure.get();
    // Without its treasure the trigger cannot know what it collects; it stays untaken.
    if (!handler) return;
    isTaken = true;

    const int id = static_cast<int>(handler->treasureType);
    GameplayWindow* hud = UIManager::instance ? UIManager::instance->gameplayWindow.get() : nullptr;
    CollectionSubwindow* collection = hud ? hud->collectionSubwindow.get() : nullptr;
    if (collection)
        collection->AddCollectionItem(id);
    else
        // The window only lights the tile; the save must happen regardless, or the treasure would be
        // collectable again next run.
        SaveManager::SaveCollectionItemAquired(id, true);
    if (TreasureCard* news = collection ? collection->news.get() : nullptr) news->Announce(id);

    if (AudioManager* audio = AudioManager::instance) audio->TriggerAudioClip(TREASURE_PICKUP, -1.0f);
    if (HapticsManager* haptics = HapticsManager::Instance) haptics->TriggerHaptic(HapticsManager::PLAYER_PICKUP);
    handler->Disappear();
}

}  // namespace game
