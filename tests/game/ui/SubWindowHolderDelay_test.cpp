// The sub-windows that bring their inner panel in after the window and take it away before it: the
// upgrade window, the collection and the level map all wait half a second between the two.
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

struct Panel {
    game::Window* window;
    engine::Animator* holder;
};

TEST(SubWindowHolderDelayTest, ThePanelFollowsTheWindowByHalfASecondEachWay) {
    struct Case {
        const char* name;
        Panel (*find)();
    };
    const Case cases[] = {
        {"upgrades",
         [] {
             game::UpgradeSubWindow* w = game::UpgradeSubWindow::Current();
             return Panel{w, w ? w->holderAnmtr.get() : nullptr};
         }},
        {"collection",
         [] {
             game::CollectionSubwindow* w = game::UIManager::m_gameplayWindow()->collectionSubwindow.get();
             return Panel{w, w ? w->holderAnmtr.get() : nullptr};
         }},
        {"map",
         [] {
             game::LevelSelectionSubWindow* w = game::UIManager::m_gameplayWindow()->levelSelectionSubwindow.get();
             return Panel{w, w ? w->holderAnmtr.get() : nullptr};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        t.BuildGame();
        t.Seconds(2.5);
        const Panel p = c.find();
        ASSERT_NE(p.window, nullptr);
        ASSERT_NE(p.holder, nullptr);

        // The window shows at once, then one frame and half a second pass before the panel comes in.
        p.window->Show(true);
        EXPECT_TRUE(p.window->isShown());
        t.Seconds(0.45);
        EXPECT_FALSE(p.holder->GetBool("isShown")) << "0.45 s after the window";
        t.Seconds(0.1);
        EXPECT_TRUE(p.holder->GetBool("isShown")) << "0.55 s after the window";

        // The panel goes at once, the window half a second later.
        p.window->Hide(true);
        EXPECT_FALSE(p.holder->GetBool("isShown"));
        t.Seconds(0.45);
        EXPECT_TRUE(p.window->isShown()) << "0.45 s after the panel";
        t.Seconds(0.1);
        EXPECT_FALSE(p.window->isShown()) << "0.55 s after the panel";
    }
}

}  // namespace
