// What the command-line tools read from a running world: the player, the carried hose, the fields
// with their sand, stacks and gates, the balances and the collection. Reads only, never changes.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace game {
class ColliderSpheres;
class Level;
class NextLevelSection;
class RopeLengthChecker;
}  // namespace game

namespace app {

struct FieldView {
    int levelIndex = 0;
    game::Level* level = nullptr;
    int cellsLeft = 0;
    int billsOnStacks = 0;
    // -1 when the field has no gate.
    int gatePriceLeft = -1;
    bool gatePaid = false;
};

// The fields of the roster, in field order; fields not built (a later level's places) are skipped.
std::vector<FieldView> Fields();
// Their levels alone, without counting what is on them; the list is kept until the next call.
const std::vector<game::Level*>& FieldLevels();
game::NextLevelSection* GateOf(game::Level& level);
game::ColliderSpheres* SandOf(game::Level& level);
// The hose the player carries, or none.
game::RopeLengthChecker* CarriedHose();
int StandingField();
int Money();
int Gems();
int LevelCurrency();
int TreasuresCollected();
// The score window is up: the finish pad was reached.
bool LevelFinished();
// A field level's world position of a field-space point.
glm::vec3 FieldToWorld(int levelIndex, glm::vec3 local);

}  // namespace app
