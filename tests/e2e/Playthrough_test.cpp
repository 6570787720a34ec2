// The whole level played through one finger: every treasure of the world picked up on the way, both
// gates paid, the finish area completing the level, and the score window's buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/LevelRounds.hpp"
#include "tests/testkit/Layout.hpp"
#include "content/Tuning.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "game/flow/GameManager.hpp"
#include "game/upgrades/TreasureHandler.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

int TreasuresCollected(testkit::TestWorld& t) {
    int n = 0;
    for (int i = 0; i < content::kTreasureKinds; ++i)
        n += t.prefs.GetInt("IsCollectionItem" + std::to_string(i) + "Aquired", 0) ? 1 : 0;
    return n;
}

game::ScoreWindow* Score() { return game::UIManager::instance->scoreWindow.get(); }

class PlaythroughTest : public ::testing::Test {
protected:
    PlaythroughTest() {
        // The gems are another test's business: enough to pay both gates on the way.
        t.prefs.SetInt("PremiumCurrency", 1000);
    }
    void Start() {
        t.BuildGame();
        t.Seconds(2.5);
    }
    // Walks a path given in field space.
    bool Walk(int field, std::initializer_list<glm::vec2> path) {
        for (glm::vec2 p : path)
            if (!walker.WalkTo(e2e::FieldPoint(field, p), 0.4f, 2500)) return false;
        return true;
    }
    // From outside the station's volume to the station, where the hose is picked up, out to a point
    // on the sand and back, and out of the volume again, which drops it.
    bool FetchWithHose(int field, glm::vec2 onSand) {
        return Walk(field, {{5.0f, -19.0f}, {5.0f, -14.0f}, onSand, {5.0f, -14.0f}, {5.0f, -19.0f}});
    }
    testkit::TestWorld t;
    e2e::FingerWalker walker{t};
};

TEST_F(PlaythroughTest, EveryTreasureOnTheWayTheFinishCompletesTheLevelAndNextStartsTheNext) {
    Start();
    const content::Tuning& tune = content::tuning();
    auto place = [&](int kind) { return testkit::TreasureIn(kind).at; };

    // Field 0: round the back, up the left side, along the gate line (paying the gate on the way),
    // down the right side, and onto the sand with the hose for the one lying there.
    ASSERT_TRUE(Walk(0, {place(3),
                         place(2),
                         place(6),
                         place(1),
                         {-16.0f, 13.0f},
                         {16.0f, 13.0f},
                         place(4),
                         place(0),
                         place(12),
                         {16.0f, -19.0f}}));
    ASSERT_TRUE(FetchWithHose(0, place(5)));
    EXPECT_EQ(TreasuresCollected(t), 7);

    // Field 1, through the paid gate.
    ASSERT_TRUE(Walk(0, {{16.0f, -19.0f}, {16.0f, 12.0f}, {0.0f, 12.0f}, {0.0f, tune.fenceNorth + 4.0f}}));
    ASSERT_TRUE(e2e::GateOf(0)->isComplete());
    ASSERT_TRUE(
        Walk(1, {place(9), place(12), place(7), {16.0f, 13.0f}, {-16.0f, 13.0f}, place(10), place(8), {-16.0f, -19.0f}}));
    ASSERT_TRUE(FetchWithHose(1, place(11)));
    EXPECT_EQ(TreasuresCollected(t), 13);

    // Through the last gate into the finish area; the two there lie behind the pad.
    ASSERT_TRUE(Walk(1, {{16.0f, -19.0f},
                         {16.0f, 12.0f},
                         {0.0f, 12.0f},
                         {0.0f, tune.fenceNorth + 2.0f},
                         {8.0f, 20.0f},
                         place(13),
                         place(14)}));
    ASSERT_TRUE(e2e::GateOf(1)->isComplete());
    EXPECT_EQ(TreasuresCollected(t), content::kTreasureKinds) << "the whole collection in one run";
    EXPECT_FALSE(Score()->isShown());

    // Onto the pad: the level is complete and the score window comes up.
    const glm::vec2 pad = testkit::ShippedLevel().finish;
    ASSERT_TRUE(Walk(1, {pad}));
    walker.Lift();
    t.Seconds(1.5);
    EXPECT_TRUE(Score()->isShown());
    // The map has a spot a level: the first is done and the second open.
    EXPECT_EQ(t.prefs.GetInt("IsLevel0Completed", 0), 1);
    EXPECT_EQ(t.prefs.GetInt("IsLevel1Unlocked", 0), 1);
    EXPECT_EQ(t.prefs.GetInt("IsLevel1Completed", 0), 0);

    // Next: the cover comes down, and behind it the next level starts at the first field.
    game::FadeWindow* fade = game::UIManager::instance->fadeWindow.get();
    engine::SceneObject* oldField =
        game::LevelManager::LevelAt(0) ? &game::LevelManager::LevelAt(0)->sceneObject() : nullptr;
    ASSERT_NE(oldField, nullptr);
    engine::Ref<engine::SceneObject> oldRef(oldField);
    e2e::TapElement(t, Score()->btnNext->sceneObject());
    EXPECT_FALSE(Score()->btnNext->interactable) << "a second tap starts nothing more";
    t.Seconds(0.3);
    EXPECT_GT(fade->fadeColor().a, 0.3f) << "the screen is being covered";
    t.Seconds(2.0);
    EXPECT_FALSE(oldRef) << "the old fields are gone";
    EXPECT_EQ(t.prefs.GetInt(content::LevelRounds::kRoundKey, 0), 1);
    const int fields = static_cast<int>(testkit::ShippedLevel(0).fields.size());
    game::Level* first = game::LevelManager::LevelAt(fields);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->levelIndex, fields);
    EXPECT_EQ(e2e::GateOf(fields)->RemainingAmountToPay(), testkit::ShippedField(0, 1).gatePrice);
    EXPECT_GT(testkit::ShippedField(0, 1).gatePrice, testkit::ShippedField(0, 0).gatePrice)
        << "the next level's gates cost more";
    EXPECT_LT(glm::distance(e2e::PlayerGround(), e2e::FieldPoint(0, tune.playerStart)), 0.5f);
    EXPECT_FALSE(Score()->isShown());
    EXPECT_LT(fade->fadeColor().a, 0.05f) << "the cover lifted";
    EXPECT_EQ(TreasuresCollected(t), content::kTreasureKinds) << "the collection carries over";

    // And the next level plays: the hose of its first field is picked up.
    ASSERT_TRUE(Walk(0, {{5.0f, -19.0f}, {5.0f, -14.0f}}));
    walker.Lift();
    t.Seconds(0.5);
    EXPECT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, fields);
}

TEST_F(PlaythroughTest, RetryCoversAndUncoversAndChangesNothing) {
    // Both gates paid in an earlier run.
    t.prefs.SetInt(game::NextLevelSection::PriceKey(0), 0);
    t.prefs.SetInt(game::NextLevelSection::PriceKey(1), 0);
    Start();
    const content::Tuning& tune = content::tuning();
    ASSERT_TRUE(Walk(0, {{16.0f, -19.0f}, {16.0f, 12.0f}, {0.0f, 12.0f}, {0.0f, tune.fenceNorth + 4.0f}}));
    if (auto* field = game::LevelManager::instance->levels[1].get()) field->SwitchOn(true);
    ASSERT_TRUE(Walk(1, {{16.0f, -19.0f}, {16.0f, 12.0f}, {0.0f, 12.0f}, {0.0f, testkit::ShippedLevel().finish.y}}));
    walker.Lift();
    t.Seconds(1.5);
    ASSERT_TRUE(Score()->isShown());

    const glm::vec2 at = e2e::PlayerGround();
    engine::Ref<engine::SceneObject> field(&game::LevelManager::LevelAt(0)->sceneObject());
    engine::SceneObject* retry = nullptr;
    for (engine::Transform* child : Score()->sceneObject().transform().children())
        if (child->sceneObject().name() == "BtnRetry") retry = &child->sceneObject();
    ASSERT_NE(retry, nullptr);
    e2e::TapElement(t, *retry);
    game::FadeWindow* fade = game::UIManager::instance->fadeWindow.get();
    t.Seconds(0.4);
    EXPECT_GT(fade->fadeColor().a, 0.3f);
    t.Seconds(2.0);
    EXPECT_LT(fade->fadeColor().a, 0.05f);
    EXPECT_FALSE(Score()->isShown());
    EXPECT_LT(glm::distance(e2e::PlayerGround(), at), 0.05f) << "the player stays where it was";
    EXPECT_TRUE(field) << "the fields stay";
    EXPECT_EQ(t.prefs.GetInt(content::LevelRounds::kRoundKey, 0), 0);
}

// A launch on a later level builds that level's fields: their own indices, dearer gates, new colours.
TEST(LevelRoundsTest, ALaunchOnTheSecondLevelBuildsItsFields) {
    testkit::TestWorld t;
    t.prefs.SetInt(content::LevelRounds::kRoundKey, 1);
    t.BuildGame();
    t.Seconds(2.5);
    const content::Tuning& tune = content::tuning();
    EXPECT_EQ(game::LevelManager::LevelAt(0), nullptr) << "the first level's places stay empty";
    const int fields = static_cast<int>(testkit::ShippedLevel(0).fields.size());
    game::Level* level = game::LevelManager::LevelAt(fields);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelIndex, fields);
    EXPECT_EQ(t.prefs.GetInt(game::NextLevelSection::PriceKey(fields)), testkit::ShippedField(0, 1).gatePrice);
    const glm::vec3 sand = level->FindInChildren<game::ColliderSpheres>(true)->tex->GetPixel(0, 0);
    const glm::vec3 own =
        tune.palettes[static_cast<std::size_t>(content::PaletteIndex(testkit::ShippedLevel(1).palette))].sand;
    const glm::vec3 before =
        tune.palettes[static_cast<std::size_t>(content::PaletteIndex(testkit::ShippedLevel(0).palette))].sand;
    EXPECT_LT(glm::distance(sand, own), glm::distance(sand, before)) << "the second level's colour scheme";
    EXPECT_LT(glm::distance(e2e::PlayerGround(), e2e::FieldPoint(0, tune.playerStart)), 0.5f);
}

// Each kind lies in the world once, and shows its own model: the one made from its kind's template.
TEST(WorldTreasuresTest, EveryKindLiesOnceAndShowsItsOwnModel) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    // Both fields on, so every treasure has made its model.
    for (auto& level : game::LevelManager::instance->levels)
        if (level) level->SwitchOn(true);
    t.Seconds(0.5);
    std::vector<int> seen(content::kTreasureKinds, 0);
    std::set<std::string> materials;
    for (game::TreasureHandler* handler : t.world.FindComponents<game::TreasureHandler>(true)) {
        const int kind = static_cast<int>(handler->treasureType);
        ASSERT_GE(kind, 0);
        ASSERT_LT(kind, content::kTreasureKinds);
        ++seen[static_cast<std::size_t>(kind)];
        engine::Renderer* model = handler->sceneObject().FindInChildren<engine::Renderer>();
        ASSERT_NE(model, nullptr) << "kind " << kind << " shows a model";
        EXPECT_EQ(model->material, "treasure_" + std::to_string(kind));
        materials.insert(model->material);
    }
    EXPECT_EQ(seen, std::vector<int>(content::kTreasureKinds, 1));
    EXPECT_EQ(materials.size(), static_cast<std::size_t>(content::kTreasureKinds)) << "fifteen different models";
}

}  // namespace
