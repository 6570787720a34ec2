/*
 * Drives the collection window inside a fully built game world and reads back its tile colours,
 * names and found count. A tile's state comes from a saved flag, IsCollectionItemNAquired, where N
 * is the tile's place in the list. Tests either write that flag themselves and have the window
 * read it again through SetUp or Show, or call AddCollectionItem, which saves and redraws in one
 * step. The world has to be built before the window can be reached.
 */
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "tests/testkit/TempFolder.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// The background dims through its alpha alone, while an uncollected icon turns black at full alpha
// so that its outline stays visible.
const glm::vec4 kLitBackground(1, 1, 1, 1), kDimBackground(1, 1, 1, 0.5f);
const glm::vec4 kLitIcon(1, 1, 1, 1), kSilhouette(0, 0, 0, 1);

// The window pointer is followed unchecked, so call this only after BuildGame, and drop the
// reference before the world ends.
game::CollectionSubwindow& CollectionOf() { return *game::UIManager::m_gameplayWindow()->collectionSubwindow; }

TEST(CollectionTest, WithNothingCollectedEveryTileIsDimmed) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Frames(1);
    auto& collection = CollectionOf();
    ASSERT_EQ(collection.collectables.size(), 15u);
    for (auto& tile : collection.collectables) {
        EXPECT_EQ(tile->background->color, kDimBackground);
        EXPECT_EQ(tile->icon->color, kSilhouette);
    }
    // Tile 14 is the last of the 15. Its key exists with nothing collected, so a present key does
    // not mean a found treasure; its value has to be read.
    EXPECT_TRUE(t.prefs.HasKey("IsCollectionItem14Aquired"));
}

TEST(CollectionTest, ACollectedTreasureLightsItsTileAtOnceAndStaysLitInLaterRuns) {
    sandsweep_test::TempFolder folder;
    std::string path = folder.File("save.sqlite");
    {
        // The store and world of the first run end with this block, so the second run can only
        // learn of the treasure from the file. The world is declared after the store and is
        // therefore destroyed first, while the store it uses still exists.
        auto store = engine::SqlitePrefStore::Open(path);
        ASSERT_TRUE(store);
        testkit::TestWorld t;
        t.UseStore(*store);
        t.BuildGame();
        t.Frames(1);
        auto& collection = CollectionOf();
        ASSERT_FALSE(collection.isShown());
        collection.AddCollectionItem(7);
        EXPECT_EQ(collection.collectables[7]->icon->color, kLitIcon) << "lit while the window is closed";
        EXPECT_EQ(collection.collectables[7]->background->color, kLitBackground);
        EXPECT_EQ(collection.collectables[6]->icon->color, kSilhouette);
    }
    auto store = engine::SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    testkit::TestWorld t;
    t.UseStore(*store);
    t.BuildGame();
    t.Frames(1);
    EXPECT_EQ(CollectionOf().collectables[7]->icon->color, kLitIcon);
}

TEST(CollectionTest, TheListPlaceDecidesTheTreasureNotTheTilesId) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Frames(1);
    auto& collection = CollectionOf();
    // Place 3 now carries id 9, but only flag 3 is set. A lookup by id would read flag 9 and leave
    // this tile dark.
    collection.collectables[3]->id = 9;
    t.prefs.SetInt("IsCollectionItem3Aquired", 1);
    collection.SetUp();
    EXPECT_EQ(collection.collectables[3]->icon->color, kLitIcon);
    EXPECT_EQ(collection.collectables[9]->icon->color, kSilhouette);
}

TEST(CollectionTest, ShowRefreshesTilesAndTheHolderFollowsAfterItsDelay) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    auto& collection = CollectionOf();
    // Written straight to the prefs, so the tile can only light up if Show reads the flags again.
    t.prefs.SetInt("IsCollectionItem2Aquired", 1);
    collection.Show(true);
    EXPECT_EQ(collection.collectables[2]->icon->color, kLitIcon);
    EXPECT_TRUE(collection.isShown());
    EXPECT_FALSE(collection.holderAnmtr->GetBool("isShown"));
    // The extra 0.05 s lets the frame that passes the delay run.
    t.Seconds(collection.timeToShowHolder + 0.05);
    EXPECT_TRUE(collection.holderAnmtr->GetBool("isShown"));
    collection.Hide(true);
    EXPECT_FALSE(collection.holderAnmtr->GetBool("isShown"));
    EXPECT_TRUE(collection.isShown());
    t.Seconds(collection.timeToShowHolder + 0.05);
    EXPECT_FALSE(collection.isShown());
}

TEST(CollectionTest, TheCountAndItsLineFollowTheTreasuresFoundEvenWhileClosed) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Frames(1);
    auto& collection = CollectionOf();
    ASSERT_TRUE(collection.txtFound);
    ASSERT_TRUE(collection.txtHint);
    EXPECT_EQ(collection.txtFound->text, "0 / 15");
    EXPECT_EQ(collection.txtHint->text, "Find them all in the fields");
    collection.AddCollectionItem(7);
    EXPECT_EQ(collection.txtFound->text, "1 / 15");
    collection.AddCollectionItem(7);
    EXPECT_EQ(collection.txtFound->text, "1 / 15") << "a treasure counts once";
    EXPECT_EQ(collection.collectables[7]->txtName->text, "Ghost");
    EXPECT_EQ(collection.collectables[6]->txtName->text, "???");
    // This adds 7 once more along the way, so ids 0 to 13 make 14 treasures and the hint must not
    // change yet.
    for (int id = 0; id < 14; ++id) collection.AddCollectionItem(id);
    EXPECT_EQ(collection.txtFound->text, "14 / 15");
    EXPECT_EQ(collection.txtHint->text, "Find them all in the fields");
    collection.AddCollectionItem(14);
    EXPECT_EQ(collection.txtFound->text, "15 / 15");
    EXPECT_EQ(collection.txtHint->text, "You found them all!");
    EXPECT_EQ(collection.collectables[14]->txtName->text, "Hat");
}

}  // namespace
