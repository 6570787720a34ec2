// The level map with more levels than one page holds: it opens on the page of the level to play next,
// its page buttons step through the pages and stop at the ends, and every spot on every page shows
// its own state and number. And both the map's and the collection's panels pop in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Interface.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// With eight spots to a page this makes pages of 8, 8 and 4, so a partly filled last page is
// covered too.
constexpr int kLevels = 20;

class LevelMapPagesTest : public ::testing::Test {
protected:
    LevelMapPagesTest() {
        t.BuildGame();
        t.Seconds(2.5);
        // The game's own map fits on one page, so the fixture makes a longer one under the same
        // gameplay window. The window's own map stays untouched.
        map = &content::MakeLevelMap(t.world, game::UIManager::m_gameplayWindow()->sceneObject(), kLevels);
        t.Frames(2);
    }
    // Levels before `completed` completed, and those up to `unlocked` unlocked.
    void Progress(int completed, int unlocked) {
        // The first bound is exclusive and the second inclusive: Progress(13, 13) completes levels
        // 0 to 12 and unlocks 0 to 13, which leaves 13 as the one to play. Call it before Open,
        // since the map reads the flags when it is shown.
        for (int i = 0; i < completed; ++i) t.prefs.SetInt("IsLevel" + std::to_string(i) + "Completed", 1);
        for (int i = 0; i <= unlocked; ++i) t.prefs.SetInt("IsLevel" + std::to_string(i) + "Unlocked", 1);
    }
    void Open() {
        map->Show(true);
        // The holder comes up only after its delay. The extra 0.4 s lets it settle before a test
        // presses buttons.
        t.Seconds(map->timeToShowHolder + 0.4);
    }
    // Looks at the page's own switch, so the answer does not depend on whether the window around
    // it is shown.
    bool PageOn(int page) const { return map->pages[static_cast<std::size_t>(page)]->activeOwn(); }

    testkit::TestWorld t;
    game::LevelSelectionSubWindow* map = nullptr;
};

TEST_F(LevelMapPagesTest, TwentyLevelsLieOnThreePagesOfEight) {
    ASSERT_EQ(map->mapSpots.size(), static_cast<std::size_t>(kLevels));
    ASSERT_EQ(map->PageCount(), 3);
    for (int i = 0; i < kLevels; ++i) {
        const engine::SceneObject& page =
            map->mapSpots[static_cast<std::size_t>(i)]->sceneObject().transform().parent()->sceneObject();
        // Integer division gives the page: spots 0 to 7 on page 0, 8 to 15 on page 1, 16 to 19 on
        // page 2.
        EXPECT_EQ(&page, map->pages[static_cast<std::size_t>(i / 8)].get()) << "spot " << i;
        EXPECT_EQ(map->mapSpots[static_cast<std::size_t>(i)]->level, i);
    }
}

TEST_F(LevelMapPagesTest, APathOfDotsJoinsEachSpotToTheNextOnItsPageOutsideBothRims) {
    for (std::size_t p = 0; p < map->pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        std::vector<glm::vec2> dots;
        const engine::UiRect* previous = nullptr;
        int joined = 0;
        // The order of the children carries the meaning: the dots found since the last spot form
        // the path to the next one. New children on a page have to keep to that order.
        for (engine::Transform* child : map->pages[p]->transform().children()) {
            const engine::SceneObject& o = child->sceneObject();
            const engine::UiRect* rect = o.Get<engine::UiRect>();
            if (o.name() == "PathDot") {
                dots.push_back(rect->anchorOffset);
                continue;
            }
            ASSERT_TRUE(o.Get<game::MapSpot>()) << o.name();
            if (previous) {
                EXPECT_FALSE(dots.empty()) << "no path to " << o.Get<game::MapSpot>()->level + 1;
                const glm::vec2 a = previous->anchorOffset, b = rect->anchorOffset;
                // The spot's width is its diameter, so half of it is the distance from the centre
                // to the rim.
                const float rim = 0.5f * rect->sizeOffset.x;
                for (const glm::vec2 d : dots) {
                    // Position along the way from a to b, 0 at a and 1 at b. For a = (0, 0), b =
                    // (100, 0) and a dot at (40, 0.2) it is 0.4, the nearest point is (40, 0) and
                    // the dot is 0.2 off, within the allowed 0.5.
                    const float along = glm::dot(d - a, b - a) / glm::dot(b - a, b - a);
                    const glm::vec2 nearest = a + (b - a) * along;
                    EXPECT_LT(glm::length(d - nearest), 0.5f) << "a dot off the way between the spots";
                    EXPECT_GT(glm::length(d - a), rim);
                    EXPECT_GT(glm::length(d - b), rim);
                    EXPECT_GT(along, 0.0f);
                    EXPECT_LT(along, 1.0f);
                }
                ++joined;
            } else {
                // The first spot of a page has no predecessor there, so paths do not run across
                // pages.
                EXPECT_TRUE(dots.empty()) << "a path that leads from nowhere";
            }
            dots.clear();
            previous = rect;
        }
        // A page with n spots has n - 1 paths: 7, 7 and 3 for the three pages.
        EXPECT_EQ(joined, std::min(8, kLevels - static_cast<int>(p) * 8) - 1);
    }
}

TEST_F(LevelMapPagesTest, TheMapOpensOnThePageOfTheLevelToPlayNext) {
    struct Case {
        int completed, unlocked;
        int spot, page;
        const char* pageText;
    };
    // The current spot is the first level not completed, and its page is that number divided by 8:
    // 13 / 8 gives page 1. With all 20 completed there is no level 20, so the spot stays at 19.
    const Case cases[] = {
        {0, 0, 0, 0, "1 / 3"},  // a fresh store
        {7, 7, 7, 0, "1 / 3"},  // the last spot of the first page
        {8, 8, 8, 1, "2 / 3"},  // the first of the second
        {13, 13, 13, 1, "2 / 3"}, {17, 17, 17, 2, "3 / 3"},
        {20, 19, 19, 2, "3 / 3"},  // everything completed: the last level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageText + std::string(" with ") + std::to_string(c.completed) + " completed");
        // Flags from the case before would otherwise remain, as Progress only adds them.
        t.prefs.DeleteAll();
        Progress(c.completed, c.unlocked);
        // Starts from the first page, so that a later page can only come from opening the map.
        map->ShowPage(0);
        Open();
        EXPECT_EQ(map->CurrentSpot(), c.spot);
        EXPECT_EQ(map->shownPage(), c.page);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(PageOn(p), p == c.page) << "page " << p;
        EXPECT_EQ(map->txtPage->text, c.pageText);
        // At either end the button that would lead outside is switched off, not merely made to do
        // nothing.
        EXPECT_EQ(map->btnPreviousPage->sceneObject().activeOwn(), c.page > 0);
        EXPECT_EQ(map->btnNextPage->sceneObject().activeOwn(), c.page < 2);
        // Closes the map completely, so the next case goes through a full opening again.
        map->Hide(true);
        t.Seconds(map->timeToShowHolder + 0.4);
    }
}

TEST_F(LevelMapPagesTest, ThePageButtonsStepThroughThePagesAndStopAtTheEnds) {
    Open();
    ASSERT_EQ(map->shownPage(), 0);
    // The button is off on this page, and a press on it is refused.
    EXPECT_FALSE(map->btnPreviousPage->Click()) << "no page before the first";
    ASSERT_TRUE(map->btnNextPage->Click());
    EXPECT_EQ(map->shownPage(), 1);
    ASSERT_TRUE(map->btnNextPage->Click());
    EXPECT_EQ(map->shownPage(), 2);
    EXPECT_FALSE(map->btnNextPage->Click()) << "no page after the last";
    EXPECT_EQ(map->shownPage(), 2);
    EXPECT_TRUE(PageOn(2));
    EXPECT_FALSE(PageOn(1));
    ASSERT_TRUE(map->btnPreviousPage->Click());
    EXPECT_EQ(map->shownPage(), 1);
    EXPECT_EQ(map->txtPage->text, "2 / 3");
    // ShowPage limits its argument to the existing pages, so callers may pass numbers outside
    // them.
    map->ShowPage(99);
    EXPECT_EQ(map->shownPage(), 2) << "a page past the end shows the last";
    map->ShowPage(-4);
    EXPECT_EQ(map->shownPage(), 0);
}

TEST_F(LevelMapPagesTest, EverySpotOnALaterPageShowsItsStateAndItsNumber) {
    Progress(13, 13);
    Open();
    ASSERT_EQ(map->shownPage(), 1);
    t.Frames(1);
    struct Case {
        int spot;
        bool mark, button, lock;
    };
    // Levels 8 and 12 are completed, 13 is open to play, 14 and 15 are locked. A spot shows
    // exactly one of mark, button and lock.
    const Case cases[] = {{8, true, false, false},
                          {12, true, false, false},
                          {13, false, true, false},
                          {14, false, false, true},
                          {15, false, false, true}};
    for (const Case& c : cases) {
        const game::MapSpot& spot = *map->mapSpots[static_cast<std::size_t>(c.spot)];
        SCOPED_TRACE("spot " + std::to_string(c.spot));
        EXPECT_EQ(spot.levelSelectionHolder->activeOwn(), c.mark);
        EXPECT_EQ(spot.btnSelect->sceneObject().activeOwn(), c.button);
        EXPECT_EQ(spot.levelLockedHolder->activeOwn(), c.lock);
        // A locked spot hides its number, yet the text behind it is set all the same, as the next
        // check shows.
        EXPECT_EQ(spot.levelNumHolder->activeOwn(), !c.lock);
        EXPECT_EQ(spot.txtLevelNum->text, std::to_string(c.spot + 1));
        EXPECT_TRUE(spot.sceneObject().active()) << "on the page shown";
    }
    // Spots 3 and 16 lie on pages 0 and 2. They are inactive through their page, which is why this
    // asks active() and not activeOwn().
    EXPECT_FALSE(map->mapSpots[3]->sceneObject().active()) << "the first page is put away";
    EXPECT_FALSE(map->mapSpots[16]->sceneObject().active()) << "the last page is put away";
}

TEST(LevelMapPageTest, EveryLevelNumberFitsInsideItsSpotAtAReadableSize) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    const auto font = engine::Font::Default();
    // Without a font there is nothing to measure, so the test is skipped instead of failing.
    if (!font) GTEST_SKIP() << "no font to measure with";
    game::LevelSelectionSubWindow& map =
        content::MakeLevelMap(t.world, game::UIManager::m_gameplayWindow()->sceneObject(), 120);
    t.Frames(2);
    // The numbers shown are 1, 9, 99, 100 and 120, so one, two and three digits are covered on
    // both sides of the step to 100.
    for (int level : {0, 8, 98, 99, 119}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        // The spot's page has to be on before it is looked at, and the page size comes from the
        // map instead of a fixed 8.
        map.ShowPage(level / map.spotsPerPage);
        t.Frames(1);
        const game::MapSpot& spot = *map.mapSpots[static_cast<std::size_t>(level)];
        const engine::Text& number = *spot.txtLevelNum;
        ASSERT_EQ(number.text, std::to_string(level + 1));
        // 14 pixels tall on a 540-pixel-wide phone, whose canvas is 1080 units wide.
        EXPECT_GE(number.fontSize, 28.0f);
        const glm::vec2 size = font->Measure(number.text, number.fontSize);
        const glm::vec2 room = spot.sceneObject().Get<engine::UiRect>()->sizeOffset;
        // The text may take up to 80 percent of the spot's width and height, which keeps it off
        // the round rim.
        EXPECT_LT(size.x, room.x * 0.8f) << "the number runs into the spot's rim";
        EXPECT_LT(size.y, room.y * 0.8f);
    }
}

TEST(LevelMapPageTest, TheGamesOwnMapIsOnePageWithoutPageButtons) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    game::LevelSelectionSubWindow& map = *game::UIManager::m_gameplayWindow()->levelSelectionSubwindow;
    map.Show(true);
    t.Seconds(1.0);
    EXPECT_EQ(map.PageCount(), 1);
    EXPECT_FALSE(map.btnPreviousPage->sceneObject().activeOwn());
    EXPECT_FALSE(map.btnNextPage->sceneObject().activeOwn());
    EXPECT_FALSE(map.txtPage->sceneObject().activeOwn());
    // The last spot being active on the single page shows that no level is left out.
    EXPECT_TRUE(map.mapSpots.back()->sceneObject().active());
}

TEST(WindowPopTest, TheMapsAndTheCollectionsPanelsGrowInWhileTheyFadeAndShrinkAway) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    game::GameplayWindow& hud = *game::UIManager::m_gameplayWindow();
    struct Case {
        const char* name;
        game::Window* window;
        engine::Animator* holder;
        float delay;
    };
    // Both windows work alike: a holder animator that starts after a delay, with a CanvasGroup on
    // the same object. One table therefore serves for both.
    const Case cases[] = {
        {"map", hud.levelSelectionSubwindow.get(), hud.levelSelectionSubwindow->holderAnmtr.get(),
         hud.levelSelectionSubwindow->timeToShowHolder},
        {"collection", hud.collectionSubwindow.get(), hud.collectionSubwindow->holderAnmtr.get(),
         hud.collectionSubwindow->timeToShowHolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::SceneObject& panel = c.holder->sceneObject();
        const auto* group = panel.Get<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        c.window->Show(true);
        // Measured 0.1 s after the delay, in the middle of the pop. The bounds are wide because
        // only the movement matters here, not its exact curve.
        t.Seconds(c.delay + 0.1);
        EXPECT_GT(group->alpha, 0.05f);
        EXPECT_LT(group->alpha, 0.95f);
        EXPECT_LT(panel.transform().scale().x, 0.99f) << "half way in, the panel is still growing";
        EXPECT_GT(panel.transform().scale().x, 0.8f);
        t.Seconds(0.5);
        // Once the pop is over, the values must rest at exactly full size and opacity, with no
        // remainder of the animation.
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
        EXPECT_FLOAT_EQ(panel.transform().scale().x, 1.0f);
        EXPECT_FLOAT_EQ(panel.transform().scale().y, 1.0f);
        c.window->Hide(true);
        // The panel starts to leave at once, without waiting for the delay; that wait comes before
        // the window itself closes.
        t.Seconds(0.1);
        EXPECT_LT(panel.transform().scale().x, 0.99f) << "the panel shrinks as it goes";
        EXPECT_LT(group->alpha, 0.95f);
        // Covers both the shrinking and the delayed closing, so the next window opens with this
        // one gone.
        t.Seconds(c.delay + 0.5);
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
        EXPECT_FALSE(c.window->isShown());
    }
}

}  // namespace
