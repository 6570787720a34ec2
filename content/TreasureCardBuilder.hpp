// The card that shows a treasure just found and the count of new finds on the collection button.
#pragma once
#include "engine/core/World.hpp"

namespace game {
class CollectionSubwindow;
class TreasureCard;
}  // namespace game

namespace content {

// `button` is the collection button the badge sits on; the card hangs under the top of the HUD.
game::TreasureCard& MakeTreasureCard(engine::World& world, engine::SceneObject& hud, engine::SceneObject& button,
                                     game::CollectionSubwindow& collection);

}  // namespace content
