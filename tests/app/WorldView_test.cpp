// What the tools read of the world stays true as the world changes under them: the parts of a level
// they keep between frames follow a new round's levels, and a destroyed part reads as gone.
#include <gtest/gtest.h>

#include "app/WorldView.hpp"
#include "tests/testkit/Layout.hpp"
#include "content/LevelRounds.hpp"
#include "content/Tuning.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

game::NextLevelSection* SearchedGate(game::Level& level) { return level.FindInChildren<game::NextLevelSection>(true); }

TEST(WorldViewTest, KeptPartsFollowTheLevelsOfTheNextRound) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    const std::vector<game::Level*> first = app::FieldLevels();
    ASSERT_EQ(static_cast<int>(first.size()), static_cast<int>(testkit::ShippedLevel().fields.size()));
    for (game::Level* level : first) {
        EXPECT_EQ(app::GateOf(*level), SearchedGate(*level));
        EXPECT_EQ(app::SandOf(*level), level->FindInChildren<game::ColliderSpheres>(true));
    }

    auto* rounds = t.world.FindComponents<content::LevelRounds>(true).front();
    rounds->StartNextRound();
    t.Seconds(0.5);
    const std::vector<game::Level*> next = app::FieldLevels();
    ASSERT_EQ(next.size(), first.size());
    for (game::Level* level : next) {
        ASSERT_NE(SearchedGate(*level), nullptr);
        EXPECT_EQ(app::GateOf(*level), SearchedGate(*level)) << "field " << level->levelIndex;
        EXPECT_EQ(app::SandOf(*level), level->FindInChildren<game::ColliderSpheres>(true));
    }
    // A new round's sand is whole, and it is the new sand that is counted.
    EXPECT_EQ(app::Fields()[0].cellsLeft, static_cast<int>(app::SandOf(*next[0])->transform().childCount()));
}

TEST(WorldViewTest, ADestroyedPartReadsAsGoneNotAsALeftOverPointer) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    game::Level* level = app::FieldLevels().front();
    game::NextLevelSection* gate = app::GateOf(*level);
    ASSERT_NE(gate, nullptr);
    t.world.Destroy(gate->sceneObject());
    t.Frames(1);
    EXPECT_EQ(app::GateOf(*level), nullptr);
    EXPECT_EQ(app::Fields().front().gatePriceLeft, -1);
}

}  // namespace
