// A treasure picked up in the built world: its card shows its picture and the collection's name for a
// moment and then goes, the collection button counts the new finds, and opening the collection
// clears the count.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/CanvasGroup.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "tests/testkit/Layout.hpp"
#include "game/ui/TreasureCard.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

// Plays the built game with a simulated finger, walks the player onto chosen treasures, and checks
// how the pop-up card and the collection button's count react over time. The constructor builds
// the world and lets it run for 2.5 seconds before taking pointers into it, so those pointers are
// borrowed from `t` and must not outlive it. Tests get their finds through PickUp, then compare
// what is on display with the state behind it, moving the clock on between checks.
class TreasureCardTest : public ::testing::Test {
protected:
    TreasureCardTest() {
        t.BuildGame();
        t.Seconds(2.5);
        collection = game::UIManager::instance->gameplayWindow->collectionSubwindow.get();
        news = collection->news.get();
    }
    // Steers towards treasure `kind` of field 0 and lets go on the frame it is saved as found.
    bool PickUp(int kind) {
        // The finger is dragged a fixed 120 pixels from its starting point, so only the direction
        // changes: a goal straight along +y puts it at (540, 720). The saved preference ends the
        // loop, for kind 3 the key "IsCollectionItem3Aquired", whose spelling has to match the
        // game's. After 2500 passes without a find it gives up and returns false.
        const glm::vec2 goal = e2e::FieldPoint(0, testkit::TreasureIn(kind).at);
        const std::string key = "IsCollectionItem" + std::to_string(kind) + "Aquired";
        const glm::vec2 origin{540.0f, 600.0f};
        t.FingerDown(0, origin);
        bool found = false;
        for (int i = 0; i < 2500 && !found; ++i) {
            const glm::vec2 d = goal - e2e::PlayerGround();
            // Normalizing a zero-length vector gives no usable direction, so within 0.05 units of
            // the goal the finger stays where it was.
            if (glm::length(d) > 0.05f) t.FingerMove(0, origin + glm::normalize(d) * 120.0f);
            found = t.prefs.GetInt(key, 0) == 1;
        }
        t.FingerUp(0);
        return found;
    }
    bool CardShown() const { return news->card && news->card->active(); }
    bool BadgeShown() const { return news->badge && news->badge->active(); }
    testkit::TestWorld t;
    game::CollectionSubwindow* collection = nullptr;
    game::TreasureCard* news = nullptr;
};

TEST_F(TreasureCardTest, NothingShowsBeforeAFind) {
    ASSERT_NE(news, nullptr);
    EXPECT_FALSE(CardShown());
    EXPECT_FALSE(BadgeShown());
    EXPECT_EQ(news->unseen(), 0);
}

TEST_F(TreasureCardTest, APickupShowsItsPictureAndNameAndCountsOnTheButton) {
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(PickUp(3));
    EXPECT_TRUE(CardShown());
    EXPECT_EQ(news->icon->sprite, "treasure_3");
    EXPECT_EQ(news->txtName->text, "Robot");
    // The literal above pins the wording; this ties the card to the collection's own entry, so the
    // two cannot drift apart.
    EXPECT_EQ(news->txtName->text, collection->collectables[3]->treasureName);
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(news->txtBadge->text, "1");

    // A second find replaces the card and adds to the count.
    ASSERT_TRUE(PickUp(2));
    EXPECT_TRUE(CardShown());
    EXPECT_EQ(news->icon->sprite, "treasure_2");
    EXPECT_EQ(news->txtName->text, "Football");
    EXPECT_EQ(news->txtBadge->text, "2");
}

TEST_F(TreasureCardTest, TheCardGoesAfterItsTimeAndTheBadgeStays) {
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(PickUp(3));
    // The two waits straddle the end of the card's time: 0.2 seconds before it, then 0.2 after.
    t.Seconds(news->showSeconds - 0.2);
    EXPECT_TRUE(CardShown());
    t.Seconds(0.4);
    EXPECT_FALSE(CardShown());
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(news->unseen(), 1);
}

TEST_F(TreasureCardTest, OpeningTheCollectionClearsTheBadgeUntilTheNextFind) {
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(PickUp(3));
    ASSERT_TRUE(BadgeShown());
    engine::SceneObject* button = t.world.FindByName("BtnCollection");
    ASSERT_NE(button, nullptr);
    e2e::TapElement(t, *button);
    t.Seconds(1.0);
    ASSERT_TRUE(collection->isShown());
    EXPECT_FALSE(BadgeShown());
    EXPECT_EQ(news->unseen(), 0);
    e2e::TapElement(t, *button);
    t.Seconds(1.0);
    EXPECT_FALSE(BadgeShown()) << "closing brings back nothing";

    ASSERT_TRUE(PickUp(2));
    EXPECT_TRUE(BadgeShown());
    // The count restarts after being cleared: two finds in all, yet the badge reads 1.
    EXPECT_EQ(news->txtBadge->text, "1");
}

TEST_F(TreasureCardTest, TheCardSpringsInToFullSizeAndFadesAwayAtTheEndOfItsTime) {
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(PickUp(3));
    const engine::SceneObject& card = *news->card;
    // Read straight after the pickup, since any frames run in between would let the card grow.
    const float first = card.transform().scale().x;
    EXPECT_LT(first, 0.6f) << "it starts small";
    float most = first;
    double seconds = 0.0;
    // Steps one frame at a time so the overshoot's peak is not skipped, and stops about a frame
    // short of the entrance's end.
    while (seconds < news->entranceSeconds - 1.0 / 70.0) {
        t.Frames(1);
        seconds += 1.0 / 70.0;
        most = std::max(most, card.transform().scale().x);
    }
    EXPECT_GT(most, 1.02f) << "it springs a little past its size";
    t.Seconds(0.1);
    EXPECT_FLOAT_EQ(card.transform().scale().x, 1.0f) << "and settles at full size";
    EXPECT_FLOAT_EQ(card.transform().scale().y, 1.0f);
    EXPECT_FLOAT_EQ(news->cardAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(engine::GroupStateOf(card).alpha, 1.0f);

    // The fade: its last part of its time, down from full.
    t.Seconds(news->showSeconds - 0.4 - news->leaveSeconds * 0.5);
    // By now roughly entranceSeconds + 0.1 + showSeconds - 0.4 - half of leaveSeconds has passed.
    // That is mid-fade when the entrance lasts about 0.3 seconds; a much different entranceSeconds
    // would shift this sample.
    ASSERT_TRUE(CardShown());
    const float fading = engine::GroupStateOf(card).alpha;
    EXPECT_GT(fading, 0.2f);
    EXPECT_LT(fading, 0.8f);
    t.Seconds(0.1);
    EXPECT_LT(engine::GroupStateOf(card).alpha, fading);
    t.Seconds(news->leaveSeconds);
    EXPECT_FALSE(CardShown()) << "gone after its time";
}

}  // namespace
