#include "app/WorldView.hpp"

#include <algorithm>

#include "content/LevelRounds.hpp"
#include "content/Tuning.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/ResistanceCounter.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace app {

namespace {

// What the tools look up in a level's tree, found once per level: the bot asks for them several
// times a frame, and a search of a field's thousands of objects costs far more than the frame it
// reads. A level is built whole from its template, so it never gains a sand field or a gate later; a
// part that is destroyed is looked for again.
struct LevelParts {
    engine::Ref<game::Level> level;
    engine::Ref<game::ColliderSpheres> sand;
    engine::Ref<game::NextLevelSection> gate;
    bool hadSand = false;
    bool hadGate = false;
};

// Kept in the level's slot of the roster; a slot is searched again when its level is another one.
std::vector<LevelParts> partsBySlot;

const LevelParts& PartsOf(game::Level& level) {
    const std::size_t slot = level.levelIndex >= 0 ? static_cast<std::size_t>(level.levelIndex) : 0;
    if (slot >= partsBySlot.size()) partsBySlot.resize(slot + 1);
    LevelParts& parts = partsBySlot[slot];
    const bool kept = parts.level.get() == &level && parts.hadSand == static_cast<bool>(parts.sand) &&
                      parts.hadGate == static_cast<bool>(parts.gate);
    if (kept) return parts;
    parts.level = &level;
    parts.sand = level.FindInChildren<game::ColliderSpheres>(true);
    parts.gate = level.FindInChildren<game::NextLevelSection>(true);
    parts.hadSand = static_cast<bool>(parts.sand);
    parts.hadGate = static_cast<bool>(parts.gate);
    return parts;
}

}  // namespace

game::NextLevelSection* GateOf(game::Level& level) { return PartsOf(level).gate.get(); }
game::ColliderSpheres* SandOf(game::Level& level) { return PartsOf(level).sand.get(); }

const std::vector<game::Level*>& FieldLevels() {
    static std::vector<game::Level*> levels;
    levels.clear();
    if (game::LevelManager* manager = game::LevelManager::instance)
        for (std::size_t i = 0; i < manager->levels.size(); ++i)
            if (game::Level* level = game::LevelManager::LevelAt(static_cast<int>(i))) levels.push_back(level);
    return levels;
}

std::vector<FieldView> Fields() {
    std::vector<FieldView> out;
    game::LevelManager* manager = game::LevelManager::instance;
    if (!manager) return out;
    for (std::size_t i = 0; i < manager->levels.size(); ++i) {
        game::Level* level = game::LevelManager::LevelAt(static_cast<int>(i));
        if (!level) continue;
        FieldView f;
        f.levelIndex = level->levelIndex;
        f.level = level;
        if (game::ColliderSpheres* sand = SandOf(*level))
            for (engine::Transform* cell : sand->transform().children())
                if (cell->sceneObject().activeOwn()) ++f.cellsLeft;
        if (game::RopeAttacher* station = level->ropeAttacher.get())
            if (game::SellArea* area = station->correspondingArea.get())
                if (game::SellManager* seller = area->manager.get())
                    if (game::MoneyAreasController* money = seller->moneyAreasController.get())
                        for (auto& stack : money->moneyAreas)
                            if (stack) f.billsOnStacks += static_cast<int>(stack->moneyInThisStack.size());
        if (game::NextLevelSection* gate = GateOf(*level)) {
            f.gatePaid = gate->isComplete();
            f.gatePriceLeft = gate->RemainingAmountToPay();
        }
        out.push_back(f);
    }
    return out;
}

game::RopeLengthChecker* CarriedHose() {
    game::Player* player = game::Player::instance;
    game::VacuumManager* vacuum = player ? player->vacuum.get() : nullptr;
    // The vacuum keeps naming the last hose after a drop; the standing field says whether it is held.
    if (!vacuum || StandingField() < 0) return nullptr;
    return vacuum->ropeLengthChecker.get();
}

int StandingField() {
    return game::GameManager::instance ? game::GameManager::instance->playerCurrentStandingFieldLevel : -1;
}

namespace {
int Stored(const char* key) { return engine::Prefs::IsInstalled() ? engine::Prefs::Get().GetInt(key, 0) : 0; }
}  // namespace

int Money() { return Stored("RegularCurrency"); }
int Gems() { return Stored("PremiumCurrency"); }
int LevelCurrency() { return Stored("LevelCurrency"); }

int TreasuresCollected() {
    if (!engine::Prefs::IsInstalled()) return 0;
    int n = 0;
    for (int i = 0; i < content::kTreasureKinds; ++i)
        n += engine::Prefs::Get().GetInt(game::SaveManager::CollectionItemKey(i), 0) != 0 ? 1 : 0;
    return n;
}

bool LevelFinished() {
    game::UIManager* ui = game::UIManager::instance;
    return ui && ui->scoreWindow && ui->scoreWindow->isShown();
}

glm::vec3 FieldToWorld(int levelIndex, glm::vec3 local) {
    // A field lies where its level object stands; one not built lies where its place in its level would be.
    for (game::Level* level : FieldLevels())
        if (level->levelIndex == levelIndex) return local + level->transform().worldPosition();
    const content::RunPlace place = content::PlaceInRun(content::LevelRounds::SavedRound());
    const int field = std::max(levelIndex - place.firstField, 0);
    return local + glm::vec3(0.0f, 0.0f, content::tuning().fieldSpacing * static_cast<float>(field));
}

}  // namespace app
