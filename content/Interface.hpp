// The builders of the interface: the HUD with its buttons and the windows they open, the currency
// counters and the score window. Each window has its own builder file.
#pragma once
#include "content/InterfaceKit.hpp"
#include "content/LevelRounds.hpp"
#include "game/save/SaveEnums.hpp"

namespace game {
class CollectionSubwindow;
class CurrencyCounter;
class GameplayWindow;
class LevelSelectionSubWindow;
class ScoreWindow;
class SettingsWindow;
class UpgradeSubWindow;
}  // namespace game

namespace content {

game::CurrencyCounter& MakeCounter(engine::World& world, engine::SceneObject& ui, const char* name,
                                   game::Currency currency);
game::GameplayWindow& MakeHud(engine::World& world, engine::SceneObject& ui);
// The level map with a spot for each of `levels` levels, ten to a page.
game::LevelSelectionSubWindow& MakeLevelMap(engine::World& world, engine::SceneObject& parent, int levels);
// The map's spots stand for the levels of the run's time round that `round` is in (numbered on
// through the run), and the map says when the run has come round again.
void ShowRunOnMap(int round);
game::CollectionSubwindow& MakeCollection(engine::World& world, engine::SceneObject& parent);
// The upgrade window: a hose-length row with the hand that points at it on a first purchase, and a
// suction-strength row, on an inner panel that comes in after the window.
game::UpgradeSubWindow& MakeUpgradeWindow(engine::World& world, engine::SceneObject& hud);
// The end of a level: Next covers the screen and starts the next level behind the cover; Retry
// covers and uncovers and leaves everything as it is.
game::ScoreWindow& MakeScoreWindow(engine::World& world, engine::SceneObject& ui, LevelRounds& rounds);
// The settings window: its switches (sound, vibration, left-handed, reduced motion, larger text) on a
// panel in the middle, with a close button and DONE.
game::SettingsWindow& MakeSettingsWindow(engine::World& world, engine::SceneObject& hud);

}  // namespace content
