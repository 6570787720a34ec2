// What holds for the first level holds for every shipped one, read from the world each builds (never
// from numbers written here): an unpaid gate cannot be walked round, the gems lying in a field pay its
// gate, all fifteen treasures can be walked to, and the finish completes the level with NEXT leading
// to the next one.
#include <gtest/gtest.h>

#include <set>

#include "content/LevelRounds.hpp"
#include "content/Tuning.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/physics/Collider.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/flow/WalkableWay.hpp"
#include "game/player/Player.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/TreasureHandler.hpp"
#include "game/economy/SmoothMoveToTarget.hpp"
#include "content/BuriedGem.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/SandPercentage.hpp"
#include "tests/e2e/WorldKit.hpp"
#include "tests/testkit/Layout.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// The character's half width: a way narrower than that is no way.
constexpr float kClearance = 0.4f;

class ShippedLevelTest : public testing::TestWithParam<int> {
protected:
    // The level as a player meets it on its turn in the run, every field switched on.
    void Build() {
        t.prefs.SetInt(content::LevelRounds::kRoundKey, GetParam());
        t.BuildGame();
        t.Seconds(0.2);
        place = content::PlaceInRun(GetParam());
        const content::LevelLayout& layout = testkit::ShippedLevel(GetParam());
        for (std::size_t f = 0; f < layout.fields.size(); ++f) {
            game::Level* level = game::LevelManager::LevelAt(place.firstField + static_cast<int>(f));
            ASSERT_NE(level, nullptr) << layout.file << " field " << f;
            level->sceneObject().SwitchOn(true);
            fields.push_back(level);
        }
        t.Seconds(0.1);
    }
    glm::vec2 Local(const game::Level& level, glm::vec3 world) const {
        const glm::vec3 origin = level.transform().worldPosition();
        return {world.x - origin.x, world.z - origin.z};
    }
    glm::vec2 World(const game::Level& level, glm::vec2 local) const {
        const glm::vec3 origin = level.transform().worldPosition();
        return {local.x + origin.x, local.y + origin.z};
    }
    std::vector<glm::vec2> Way(glm::vec2 a, glm::vec2 b) {
        // Every wall of the field and of the ones beside it, however far from the line between, on a
        // grid coarse enough to hold them all (a finer one would be cut short).
        const auto walls = game::WalkableWay::WallsAround(t.world, a, b, content::tuning().fieldSpacing);
        return game::WalkableWay::Find(walls, a, b, kClearance, 0.6f);
    }

    testkit::TestWorld t;
    content::RunPlace place;
    std::vector<game::Level*> fields;
};

TEST_P(ShippedLevelTest, AnUnpaidGateCannotBeWalkedRoundFromAnySideAndAPaidOneLetsThrough) {
    Build();
    const content::Tuning& tune = content::tuning();
    for (game::Level* level : fields) {
        game::NextLevelSection* gate = level->FindInChildren<game::NextLevelSection>(true);
        ASSERT_NE(gate, nullptr);
        ASSERT_FALSE(gate->isComplete());
        const glm::vec3 gateAt = gate->transform().worldPosition();
        const glm::vec2 beyond = World(*level, {Local(*level, gateAt).x, tune.fenceNorth + 2.5f});
        // From before the gate, from both sides of the field and from its entrance.
        const glm::vec2 starts[] = {World(*level, {Local(*level, gateAt).x, Local(*level, gateAt).y - 1.0f}),
                                    World(*level, {-tune.fenceHalfWidth + 2.0f, tune.fenceNorth - 3.0f}),
                                    World(*level, {tune.fenceHalfWidth - 2.0f, tune.fenceNorth - 3.0f}),
                                    World(*level, {tune.fenceHalfWidth - 2.0f, tune.fenceSouth + 2.0f})};
        for (glm::vec2 from : starts)
            EXPECT_TRUE(Way(from, beyond).empty()) << "level " << GetParam() + 1 << " field " << level->levelIndex
                                                   << ": round the gate from " << from.x << ", " << from.y;
        // Paid, its blocker lets the character through: the search above could find a way.
        gate->colliderToIgnoreWhenCompleted->isTrigger = true;
        EXPECT_FALSE(Way(starts[0], beyond).empty()) << "level " << GetParam() + 1 << " field " << level->levelIndex;
        gate->colliderToIgnoreWhenCompleted->isTrigger = false;
    }
}

TEST_P(ShippedLevelTest, TheGemsLyingInEachFieldPayItsGate) {
    Build();
    for (game::Level* level : fields) {
        int gems = 0;
        for (game::SmoothMoveToTarget* g : level->sceneObject().GetInChildren<game::SmoothMoveToTarget>(true))
            gems += g->sceneObject().name() == "Gem" ? 1 : 0;
        game::NextLevelSection* gate = level->FindInChildren<game::NextLevelSection>(true);
        ASSERT_NE(gate, nullptr);
        EXPECT_GE(gems, gate->RemainingAmountToPay()) << "level " << GetParam() + 1 << " field " << level->levelIndex;
        EXPECT_GT(gate->RemainingAmountToPay(), 0);
        // Each buried one lies under a sand cell that is there to be dug.
        for (content::BuriedGem* buried : level->sceneObject().GetInChildren<content::BuriedGem>(true))
            EXPECT_TRUE(buried->cell) << "level " << GetParam() + 1 << ": something buried where there is no cell";
    }
}

TEST_P(ShippedLevelTest, AllFifteenTreasuresCanBeWalkedTo) {
    Build();
    const content::Tuning& tune = content::tuning();
    // Every gate paid: what lies behind one is reached once its gems are in (the test above).
    for (game::Level* level : fields)
        if (auto* gate = level->FindInChildren<game::NextLevelSection>(true))
            gate->colliderToIgnoreWhenCompleted->isTrigger = true;
    std::set<int> kinds;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        game::Level* level = fields[f];
        const glm::vec2 entrance = f == 0 ? glm::vec2(level->playerStartPosition->worldPosition().x,
                                                      level->playerStartPosition->worldPosition().z)
                                          : World(*level, {0.0f, tune.fenceSouth + 1.5f});
        for (game::TreasureHandler* treasure : level->sceneObject().GetInChildren<game::TreasureHandler>(true)) {
            if (treasure->GetInParent<game::Level>() != level) continue;
            kinds.insert(static_cast<int>(treasure->treasureType));
            const glm::vec3 at = treasure->transform().worldPosition();
            EXPECT_FALSE(Way(entrance, {at.x, at.z}).empty())
                << "level " << GetParam() + 1 << " field " << f << ": treasure "
                << static_cast<int>(treasure->treasureType);
        }
    }
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(content::kTreasureKinds)) << "level " << GetParam() + 1;
}

TEST_P(ShippedLevelTest, TheFinishCompletesTheLevelAndNextLeadsToTheNext) {
    Build();
    game::Level* last = fields.back();
    auto* finish = last->FindInChildren<content::FinishArea>(true);
    ASSERT_NE(finish, nullptr);
    const glm::vec3 pad = finish->transform().worldPosition();
    game::Player::instance->transform().SetWorldPosition({pad.x, 0.0f, pad.z});
    t.Seconds(1.5);
    game::ScoreWindow* score = game::UIManager::instance->scoreWindow.get();
    ASSERT_TRUE(score->isShown()) << "level " << GetParam() + 1;
    EXPECT_EQ(t.prefs.GetInt("IsLevel" + std::to_string(GetParam()) + "Completed", 0), 1);
    EXPECT_EQ(t.prefs.GetInt("IsLevel" + std::to_string(GetParam() + 1) + "Unlocked", 0), 1);

    e2e::TapElement(t, score->btnNext->sceneObject());
    t.Seconds(2.5);
    EXPECT_EQ(t.prefs.GetInt(content::LevelRounds::kRoundKey, 0), GetParam() + 1);
    const content::RunPlace next = content::PlaceInRun(GetParam() + 1);
    const content::LevelLayout& nextLayout = content::Roster()[static_cast<std::size_t>(next.level)];
    for (std::size_t f = 0; f < nextLayout.fields.size(); ++f) {
        game::Level* level = game::LevelManager::LevelAt(next.firstField + static_cast<int>(f));
        ASSERT_NE(level, nullptr) << "the next level's field " << f;
        EXPECT_EQ(level->levelIndex, next.firstField + static_cast<int>(f));
        game::NextLevelSection* gate = level->FindInChildren<game::NextLevelSection>(true);
        // After the last level the run comes round again, every gate dearer.
        EXPECT_EQ(gate->RemainingAmountToPay(),
                  nextLayout.fields[f].gatePrice + content::tuning().gatePriceGrowth * next.repeat);
    }
    EXPECT_EQ(game::LevelManager::LevelAt(place.firstField), nullptr) << "the finished level's fields are gone";
    EXPECT_FALSE(score->isShown());
}

}  // namespace

namespace {

// Each field is built as its file draws it: a cell for every sand character and none elsewhere, hard
// rock as solid blocks, and a progress that reaches 100% at the last real cell.
TEST_P(ShippedLevelTest, EachFieldHasACellForEverySandCharacterAndItsProgressCountsOnlyThose) {
    Build();
    const content::LevelLayout& layout = testkit::ShippedLevel(GetParam());
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const content::FieldLayout& field = layout.fields[f];
        auto* sand = fields[f]->FindInChildren<game::ColliderSpheres>(true);
        ASSERT_NE(sand, nullptr);
        EXPECT_EQ(static_cast<int>(sand->transform().childCount()), field.CountOf(content::Ground::Sand));
        EXPECT_EQ(sand->CellCount(), field.CountOf(content::Ground::Sand));
        auto* progress = fields[f]->sandPercentage.get();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->totalSpheresInLevel, field.CountOf(content::Ground::Sand));
        float rock = 0.0f;
        for (engine::BoxCollider* box : fields[f]->sceneObject().GetInChildren<engine::BoxCollider>(true))
            if (box->sceneObject().name() == "HardRock") {
                EXPECT_FALSE(box->isTrigger);
                rock += box->size().x * box->size().z;
            }
        const float cell = content::tuning().cellSize;
        EXPECT_NEAR(rock, static_cast<float>(field.CountOf(content::Ground::Rock)) * cell * cell, 1e-3f)
            << layout.file << " field " << f << ": every rock cell is under a block";
    }
}

// The map shows the run's ten levels; once the run has come round, numbered on and saying so. Its
// spots choose nothing.
TEST(RunMapTest, TheMapShowsTheTenLevelsAndSaysWhenTheRunHasComeRoundAgain) {
    testkit::TestWorld t;
    t.prefs.SetInt(content::LevelRounds::kRoundKey, 12);
    t.BuildGame();
    t.Seconds(2.5);
    auto* map = game::UIManager::instance->gameplayWindow->levelSelectionSubwindow.get();
    ASSERT_EQ(map->mapSpots.size(), content::ShippedLevels().size());
    EXPECT_EQ(map->PageCount(), 1) << "the whole run on one page";
    for (std::size_t i = 0; i < map->mapSpots.size(); ++i) {
        EXPECT_EQ(map->mapSpots[i]->level, 10 + static_cast<int>(i));
        EXPECT_EQ(map->mapSpots[i]->txtLevelNum->text, std::to_string(11 + i));
    }
    std::string caption;
    for (engine::Text* text : map->sceneObject().GetInChildren<engine::Text>(true))
        if (text->sceneObject().name() == "TxtRound") caption = text->text;
    EXPECT_EQ(caption, "ROUND 2: THE SAME LEVELS, DEARER GATES");
    // The level being played: its gate asks for the growth of one time round more.
    const content::RunPlace place = content::PlaceInRun(12);
    EXPECT_EQ(place.level, 2);
    EXPECT_EQ(place.repeat, 1);
    game::NextLevelSection* gate = e2e::GateOf(place.firstField);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->RemainingAmountToPay(), testkit::ShippedField(0, 2).gatePrice + content::tuning().gatePriceGrowth);

    const int before = static_cast<int>(t.prefs.GetInt(content::LevelRounds::kRoundKey, 0));
    map->mapSpots[2]->LoadLevel();
    t.Seconds(0.5);
    EXPECT_EQ(t.prefs.GetInt(content::LevelRounds::kRoundKey, 0), before) << "a spot's load does nothing";
}

}  // namespace

namespace {
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, testing::Range(0, 10));
}  // namespace
