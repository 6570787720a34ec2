/*
 * Checks how a player who walks into a stack of bills claims it: bills leave over several frames,
 * return to the pool and are credited to the saved balance. SellPointKit makes the sell point, the
 * bills and the player; StartClaim walks in and stops at the frame the claim begins, and
 * RunClaimToTheEnd runs on until the stack's claiming flag clears. The order matters: spawn the
 * kit, make bills, start the claim, and walk away before another visit. Further tests cover a
 * missing interface, the guidance line, and a sell point switched off and on between or during
 * claims.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/game/economy/SellPointKit.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using economy_test::MakeWalker;
using economy_test::SellPointKit;
using game::Money;
using game::SaveManager;
using game::Tutorial;

constexpr float kFrame = 1.0f / 60.0f;

// Walks the player into the first stack and runs frames until its claim has started; the claim's
// first bills leave in the frame after.
::testing::AssertionResult StartClaim(testkit::TestWorld& t, SellPointKit& k, std::size_t stack = 0) {
    k.WalkInto(*k.Stack(stack));
    // Returning in the very frame the flag rises lets callers count departures from the next frame
    // on.
    for (int i = 0; i < 5; ++i) {
        t.Frame(kFrame);
        if (k.Stack(stack)->individualStackBeingClaimed) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the claim never started";
}

bool RunClaimToTheEnd(testkit::TestWorld& t, SellPointKit& k, std::size_t stack = 0) {
    // 600 frames are ten seconds, a limit that keeps a stuck claim from hanging the test. A claim
    // that never started also counts as ended, so callers assert StartClaim first.
    for (int i = 0; i < 600 && k.Stack(stack)->individualStackBeingClaimed; ++i) t.Frame(kFrame);
    return !k.Stack(stack)->individualStackBeingClaimed;
}

class MoneyClaimTest : public ::testing::Test {
protected:
    testkit::TestWorld t;
    // Built on t's world, so it must be declared after t.
    SellPointKit k{t.world};
};

TEST_F(MoneyClaimTest, TwentyFiveBillsLeaveAtTheirIntervalWithAPuffAtTwentyTenAndZeroLeft) {
    k.Spawn();
    k.MakeBills(25);
    t.Seconds(0.5);
    const engine::ParticleSystem* puff = k.Stack(0)->particles.get();
    ASSERT_EQ(puff->particleCount(), 0);
    ASSERT_TRUE(StartClaim(t, k));
    ASSERT_EQ(k.Bills(0), 25u) << "nothing leaves in the frame the claim starts";

    // Ten bills go every three frames, which is one per 0.005 seconds at 60 frames a second, and
    // the last frame takes the two that remain. What is left runs 22, 19, 15, 12, 9, 5, 2, 0.
    const std::size_t leaving[] = {3, 3, 4, 3, 3, 4, 3, 2};
    // Running totals: the stack passes 20 in frame 2, passes 10 in frame 5 and reaches 0 in frame
    // 8.
    const int puffs[] = {0, 1, 1, 1, 2, 2, 2, 3};
    for (int i = 0; i < 8; ++i) {
        const std::size_t before = k.Bills(0);
        t.Frame(kFrame);
        EXPECT_EQ(before - k.Bills(0), leaving[i]) << "frame " << i + 1;
        EXPECT_EQ(puff->particleCount(), puffs[i]) << "frame " << i + 1;
        // The flag clears in the frame the last bill leaves, not one later.
        EXPECT_EQ(k.Stack(0)->individualStackBeingClaimed, i < 7) << "frame " << i + 1;
    }
    EXPECT_EQ(k.controller->pool->CountInactive(), 25u) << "every claimed bill is back in the pool";
}

TEST_F(MoneyClaimTest, AClaimRunsOnAfterThePlayerLeavesAndTakesBillsAddedMeanwhile) {
    k.Spawn();
    k.MakeBills(30);
    t.Seconds(0.5);
    ASSERT_TRUE(StartClaim(t, k));
    k.WalkAway();
    t.Frame(kFrame);
    t.Frame(kFrame);
    // Taken after two frames, when enough bills are back in the pool for the five late ones to
    // reuse.
    const std::size_t left = k.Bills(0);
    ASSERT_GT(left, 0u);
    k.MakeBills(5);
    EXPECT_EQ(k.Bills(0), left + 5) << "new bills join the stack being claimed";
    ASSERT_TRUE(RunClaimToTheEnd(t, k));
    EXPECT_EQ(k.Bills(0), 0u);
    EXPECT_EQ(k.controller->pool->CountActive(), 0u);
    // The total would be 35 had the five late bills been newly made.
    EXPECT_EQ(k.controller->pool->CountAll(), 30u) << "the late bills were claimed ones handed out again";
}

TEST(MoneyClaimCaseTest, WalkingInAsSomeoneElseOrIntoAnEmptyStackStartsNothing) {
    struct Case {
        const char* name;
        const char* tag;
        int bills;
    };
    const Case cases[] = {{"untagged visitor", "Untagged", 6}, {"player at an empty stack", "Player", 0}};
    for (const Case& c : cases) {
        testkit::TestWorld w;
        SellPointKit kit(w.world);
        kit.Spawn();
        kit.MakeBills(c.bills);
        // With no bills made, the empty stack has to be created by hand for the visitor to walk
        // into.
        if (c.bills == 0) kit.controller->CreateNewStack();
        w.Seconds(0.5);
        engine::SceneObject& walker = MakeWalker(w.world, c.tag, kit.Stack(0)->transform().worldPosition());
        w.Seconds(0.5);
        // Shows the visitor is really there, so the checks below do not pass for lack of one.
        EXPECT_TRUE(walker.active()) << c.name;
        EXPECT_FALSE(kit.Stack(0)->individualStackBeingClaimed) << c.name;
        EXPECT_EQ(kit.Bills(0), static_cast<std::size_t>(c.bills)) << c.name;
        EXPECT_FALSE(SaveManager::IsTutorialDone(Tutorial::Money)) << c.name << ": no claim, no guidance step";
    }
}

TEST_F(MoneyClaimTest, ASecondPlayerWalkingIntoAStackBeingClaimedStartsNoSecondClaim) {
    k.Spawn();
    // The eight frames below take 26 bills. Even a doubled rate would take only 52, so with 60 the
    // stack cannot run out and hide it.
    k.MakeBills(60);
    t.Seconds(0.5);
    ASSERT_TRUE(StartClaim(t, k));
    MakeWalker(t.world, "Player", k.Stack(0)->transform().worldPosition());
    // A second claim would double what leaves from the frame its player is seen on.
    const std::size_t leaving[] = {3, 3, 4, 3, 3, 4, 3, 3};
    for (int i = 0; i < 8; ++i) {
        const std::size_t before = k.Bills(0);
        t.Frame(kFrame);
        EXPECT_EQ(before - k.Bills(0), leaving[i]) << "frame " << i + 1;
    }
}

TEST(MoneyClaimCaseTest, WithoutTheInterfaceOrItsCounterTheClaimStillEmptiesTheStack) {
    for (bool withManager : {false, true}) {
        testkit::TestWorld w;
        if (withManager) {
            engine::SceneObject& ui = w.world.CreateObject("Interface");
            ui.AddComponent<game::UIManager>();
            w.world.Spawn(ui);
            ASSERT_NE(game::UIManager::instance, nullptr);
            // A manager whose counter is unset is a separate case from no manager at all.
            ASSERT_EQ(game::UIManager::instance->normalCurrencyCounter.get(), nullptr);
        } else {
            // The instance is shared by the whole program, so this also needs earlier worlds to
            // have cleared it.
            ASSERT_EQ(game::UIManager::instance, nullptr);
        }
        SellPointKit kit(w.world);
        kit.Spawn();
        kit.MakeBills(12);
        w.Seconds(0.5);
        ASSERT_TRUE(StartClaim(w, kit)) << "with manager: " << withManager;
        ASSERT_TRUE(RunClaimToTheEnd(w, kit));
        EXPECT_EQ(kit.Bills(0), 0u) << "with manager: " << withManager;
        EXPECT_EQ(kit.controller->pool->CountInactive(), 12u);
        EXPECT_FALSE(w.prefs.HasKey("RegularCurrency")) << "nothing credited";
    }
}

TEST(MoneyClaimGuidanceTest, TheFirstClaimSavesTheStepAndPointsTheLineAtTheUpgradesUnlessThoseAreDone) {
    struct Case {
        bool upgradesDone;
        bool lineShown;
        bool aimsAtUpgrades;
    };
    // With the upgrades still to do, the line is shown and aimed at them; once they are done, it
    // is switched off and its target stays the sand.
    const Case cases[] = {{false, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        testkit::TestWorld t;
        engine::SceneObject& managers = t.world.CreateObject("Managers");
        auto& gm = managers.AddComponent<game::GameManager>();
        engine::SceneObject& lineObject = t.world.CreateObject("TargetingLine");
        auto& line = lineObject.AddComponent<game::TargetingLineRenderer>();
        line.lineRenderer = &lineObject.AddComponent<engine::LineRenderer>();
        gm.targetingLineRenderer = &line;
        engine::SceneObject& sand = t.world.CreateObject("Sand");
        line.target = &sand.transform();
        for (engine::SceneObject* o : {&managers, &lineObject, &sand}) t.world.Spawn(*o);
        // Saved before the claim starts, as that is when the line's fate is decided.
        if (c.upgradesDone) SaveManager::SaveTutorialState(Tutorial::Upgrades, true);

        SellPointKit k(t.world);
        k.Spawn();
        k.MakeBills(3);
        t.Seconds(0.5);
        ASSERT_TRUE(StartClaim(t, k));
        EXPECT_TRUE(SaveManager::IsTutorialDone(Tutorial::Money));
        EXPECT_EQ(lineObject.activeOwn(), c.lineShown) << "upgrades done: " << c.upgradesDone;
        EXPECT_EQ(line.target == k.upgrades, c.aimsAtUpgrades) << "upgrades done: " << c.upgradesDone;
        EXPECT_EQ(line.target == &sand.transform(), !c.aimsAtUpgrades);

        // Later claims leave the line as they find it.
        ASSERT_TRUE(RunClaimToTheEnd(t, k));
        k.WalkAway();
        // Aimed back at the sand, so that a second retargeting would show.
        line.target = &sand.transform();
        const bool shown = lineObject.activeOwn();
        k.MakeBills(3);
        t.Seconds(0.5);
        ASSERT_TRUE(StartClaim(t, k));
        EXPECT_EQ(lineObject.activeOwn(), shown);
        EXPECT_EQ(line.target, &sand.transform());
    }
}

TEST(MoneyClaimBalanceTest, ClaimedMoneyReachesTheSavedBalanceAndTheCounter) {
    testkit::TestWorld t;
    t.prefs.SetInt("RegularCurrency", 40);
    t.BuildGame();
    t.Seconds(2.5);
    game::UIManager* ui = game::UIManager::instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->normalCurrencyCounter.get(), nullptr);

    SellPointKit k(t.world);
    // Each dirt bill pays 5, so 12 bills add 60 to the saved 40.
    k.sell->values = {{game::ProductType::DIRT, 5}};
    k.Spawn();
    k.MakeBills(12);
    t.Seconds(0.5);
    ASSERT_TRUE(StartClaim(t, k));
    ASSERT_TRUE(RunClaimToTheEnd(t, k));
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), 40 + 12 * 5);
    // The balance is saved already; only the label needs time to count up to 100.
    t.Seconds(1.2);
    EXPECT_EQ(ui->normalCurrencyCounter->txtCurrency->text, "100");
}

// The interface's money counter, so claims are credited to the saved balance.
void MakeMoneyCounter(engine::World& world) {
    engine::SceneObject& ui = world.CreateObject("UI");
    auto& manager = ui.AddComponent<game::UIManager>();
    engine::SceneObject& counterObject = world.CreateObject("NormalCurrencyCounter", &ui);
    auto& counter = counterObject.AddComponent<game::CurrencyCounter>();
    counter.myCurrrency = game::Currency::Regular;
    // No counting time, so the label keeps step with the balance.
    counter.stepsDuration = 0.0f;
    counter.txtCurrency = &world.CreateObject("Label", &counterObject).AddComponent<engine::Text>();
    manager.normalCurrencyCounter = &counter;
    // Spawned last, once the counter and label hang under it and the references are set.
    world.Spawn(ui);
}

// Switches the whole sell point off and on again, as leaving and coming back to its field does.
void ReEnable(testkit::TestWorld& t, SellPointKit& k) {
    k.root->SwitchOn(false);
    // A frame runs while the sell point is off, so the two switches do not fall into one frame.
    t.Frame(kFrame);
    k.root->SwitchOn(true);
    t.Frame(kFrame);
}

TEST_F(MoneyClaimTest, ReEnablingMakesANewEmptyPoolAndEveryEarlierBillIsStillClaimedOnce) {
    MakeMoneyCounter(t.world);
    k.Spawn();
    k.MakeBills(8);
    // Both pointers are taken before either bill goes back, since going back takes a bill off the
    // stack: six remain of the eight.
    std::vector<Money*> idle = {k.Stack(0)->moneyInThisStack[6].get(), k.Stack(0)->moneyInThisStack[7].get()};
    for (Money* bill : idle) ASSERT_TRUE(k.controller->RemoveMoneyFromPool(*bill));
    // A copy, to compare with the stack after re-enabling and to reach a claimed bill once the
    // stack is empty.
    const std::vector<engine::Ref<Money>> onStack = k.Stack(0)->moneyInThisStack;
    t.Seconds(0.5);

    ReEnable(t, k);
    EXPECT_EQ(k.controller->pool->CountAll(), 0u) << "a new, empty pool";
    EXPECT_EQ(k.Stack(0)->moneyInThisStack, onStack) << "the earlier bills stay on their stack";
    for (Money* bill : idle) EXPECT_FALSE(bill->sceneObject().activeOwn());
    // Joins the six earlier bills on the stack, which makes the seven claimed below.
    Money* fresh = k.controller->CreateMoney(game::ProductType::DIRT);
    EXPECT_EQ(k.controller->pool->CountAll(), 1u);
    for (Money* bill : idle) EXPECT_NE(fresh, bill) << "nothing is taken from the earlier pool";
    t.Seconds(0.5);

    ASSERT_TRUE(StartClaim(t, k));
    ASSERT_TRUE(RunClaimToTheEnd(t, k));
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency", -1), 7 * 5) << "the six earlier bills and the new one, once each";
    // The claimed earlier bills joined the new pool as its own: all seven are back, none counted as out.
    EXPECT_EQ(k.controller->pool->CountAll(), 7u);
    EXPECT_EQ(k.controller->pool->CountInactive(), 7u);
    EXPECT_EQ(k.controller->pool->CountActive(), 0u);
    // Cleared so that an entry found below can only come from the refused return.
    engine::Log::Clear();
    EXPECT_FALSE(k.controller->RemoveMoneyFromPool(*onStack.front())) << "a claimed earlier bill goes back once";
    EXPECT_FALSE(engine::Log::Entries().empty());
    for (Money* bill : idle) EXPECT_FALSE(k.controller->RemoveMoneyFromPool(*bill)) << "already in a pool";
    EXPECT_EQ(k.controller->pool->CountInactive(), 7u);

    // The next sales use them again, and each pays once more.
    k.WalkAway();
    k.MakeBills(7);
    EXPECT_EQ(k.controller->pool->CountAll(), 7u) << "no bill made while seven were free";
    // The two bills left idle in the earlier pool are not handed out by the new one.
    for (const auto& bill : k.Stack(0)->moneyInThisStack)
        for (Money* old : idle) EXPECT_NE(bill.get(), old);
    t.Seconds(0.5);
    ASSERT_TRUE(StartClaim(t, k));
    ASSERT_TRUE(RunClaimToTheEnd(t, k));
    // Two rounds of seven bills at 5 each: 35, then 70.
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency", -1), 14 * 5);
}

TEST_F(MoneyClaimTest, AStackSwitchedOffMidClaimIsClaimedToTheEndOnTheNextVisit) {
    MakeMoneyCounter(t.world);
    k.Spawn();
    k.MakeBills(60);
    t.Seconds(0.5);
    ASSERT_TRUE(StartClaim(t, k));
    t.Frame(kFrame);
    t.Frame(kFrame);
    // Six bills are gone by now at the usual rate, which leaves 54 for the second visit.
    const std::size_t left = k.Bills(0);
    ASSERT_GT(left, 0u);
    ASSERT_LT(left, 60u);

    // The player walks off first, so switching back on finds nobody there to start a claim at
    // once.
    k.WalkAway();
    ReEnable(t, k);
    EXPECT_FALSE(k.Stack(0)->individualStackBeingClaimed) << "no claim runs any more";
    EXPECT_EQ(k.Bills(0), left);
    ASSERT_TRUE(StartClaim(t, k));
    ASSERT_TRUE(RunClaimToTheEnd(t, k));
    EXPECT_EQ(k.Bills(0), 0u);
    // 60 * 5 = 300 holds only if the bills from the first visit are not credited again and none is
    // lost in between.
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency", -1), 60 * 5) << "every bill credited exactly once";
}

}  // namespace
