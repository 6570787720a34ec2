/*
 * Checks how bills fill money stacks, fly to their places, chase the player and go back to the
 * pool. The tests spawn a sell point from SellPointKit, make bills through its controller, then
 * read the stacks' bill lists, the bills' goals and the pool's counts. A bill has its goal as soon
 * as it is made, while it moves only as the world runs frames, so the flight and follow tests
 * count frames exactly. ExpectedGoal holds the layout rule that several tests compare against.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Physics.hpp"
#include "game/economy/ProductFollowTarget.hpp"
#include "tests/game/economy/SellPointKit.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using economy_test::SellPointKit;
using game::Money;
using game::ProductType;

// The world is declared before the kit because members are built in declaration order and the kit
// creates its objects inside that world. Each test calls Spawn itself, which leaves it room to
// change fields first.
class MoneyStackTest : public ::testing::Test {
protected:
    testkit::TestWorld t;
    SellPointKit k{t.world};
};

// Bill k goes to place k % 4 on floor k / 4, with 0.14 between floors. Bill 4 is back at place 0,
// 0.14 up; bill 199 is at place 3 on floor 49, 6.86 up. World positions of the places are used, so
// the rule holds wherever the stack stands.
glm::vec3 ExpectedGoal(const game::MoneyArea& stack, int k) {
    const auto& places = stack.placesController->places;
    return places[static_cast<std::size_t>(k % 4)]->worldPosition() +
           glm::vec3(0.0f, static_cast<float>(k / 4) * 0.14f, 0.0f);
}

TEST_F(MoneyStackTest, AStackTakesFourPlacesTimesFiftyFloorsThenTheNextOneOpensBesideIt) {
    k.Spawn();
    k.MakeBills(200);
    ASSERT_EQ(k.controller->moneyAreas.size(), 1u);
    game::MoneyArea& first = *k.Stack(0);
    EXPECT_EQ(first.sceneObject().name(), "MoneyStack0");
    EXPECT_EQ(first.transform().worldPosition(), k.first->worldPosition());
    EXPECT_EQ(first.transform().parent(), k.controller->moneysAreaParent.get());
    EXPECT_EQ(first.controller, k.controller);
    ASSERT_EQ(first.moneyInThisStack.size(), 200u);
    EXPECT_TRUE(first.isFull());
    for (int i = 0; i < 200; ++i) {
        const Money& bill = *first.moneyInThisStack[static_cast<std::size_t>(i)];
        const glm::vec3 want = ExpectedGoal(first, i);
        EXPECT_FLOAT_EQ(bill.goal.x, want.x) << "bill " << i;
        EXPECT_FLOAT_EQ(bill.goal.y, want.y) << "bill " << i;
        EXPECT_FLOAT_EQ(bill.goal.z, want.z) << "bill " << i;
        EXPECT_EQ(bill.moneyArea, &first);
    }
    EXPECT_FLOAT_EQ(first.moneyInThisStack.back()->goal.y - k.first->worldPosition().y, 49 * 0.14f) << "the top floor";

    // The first stack is full at 4 * 50 = 200, so bill 201 opens a second one and takes index 0
    // there.
    Money* next = k.controller->CreateMoney(ProductType::DIRT);
    ASSERT_EQ(k.controller->moneyAreas.size(), 2u);
    game::MoneyArea& second = *k.Stack(1);
    EXPECT_EQ(second.sceneObject().name(), "MoneyStack1");
    EXPECT_EQ(second.transform().worldPosition(), k.first->worldPosition() + glm::vec3(2.5f, 0.0f, 0.0f));
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(second.transform().worldRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(next->moneyArea, &second);
    EXPECT_EQ(next->goal, ExpectedGoal(second, 0));
    EXPECT_EQ(first.moneyInThisStack.size(), 200u);
}

TEST_F(MoneyStackTest, AFreedPlaceInAnEarlierStackIsFilledFirst) {
    k.Spawn();
    k.MakeBills(201);
    ASSERT_EQ(k.controller->moneyAreas.size(), 2u);
    // Taking back the last of the 200 bills frees index 199 in the first stack while the second
    // still has room, so the next bill could go to either and must pick the earlier one.
    k.controller->RemoveMoneyFromPool(*k.Stack(0)->moneyInThisStack.back());
    Money* bill = k.controller->CreateMoney(ProductType::DIRT);
    EXPECT_EQ(bill->moneyArea, k.Stack(0));
    EXPECT_EQ(bill->goal, ExpectedGoal(*k.Stack(0), 199));
    EXPECT_EQ(k.controller->moneyAreas.size(), 2u);
}

TEST_F(MoneyStackTest, ABillIsMadeAtTheCreationPointAndLandsExactlyOnItsPlaceAfterTheFlight) {
    k.Spawn();
    k.MakeBills(5);
    Money* bill = k.Stack(0)->moneyInThisStack.back().get();
    const glm::vec3 made = k.controller->moneyCreationPoint->worldPosition();
    EXPECT_EQ(bill->transform().worldPosition(), made);
    EXPECT_EQ(bill->transform().parent(), k.controller->moneysParent.get());
    EXPECT_EQ(bill->sceneObject().name(), "Money");
    ASSERT_NE(bill->col.get(), nullptr);
    EXPECT_TRUE(bill->col->isTrigger);
    const glm::quat flat = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // Two equal unit quaternions have a dot product of 1, so one number compares the whole
    // rotation.
    EXPECT_NEAR(glm::dot(bill->transform().worldRotation(), flat), 1.0f, 1e-6f) << "lying flat";
    EXPECT_EQ(bill->goal, ExpectedGoal(*k.Stack(0), 4)) << "the fifth bill starts the second floor";

    // Frames of 1/32 s: two frames of waiting, then 0.2 s of flight: six frames fall short of it
    // (6/32 = 0.1875 s) and the seventh is clamped onto it.
    const float frame = 1.0f / 32.0f;
    for (int i = 0; i < 2; ++i) t.Frame(frame);
    EXPECT_EQ(bill->transform().worldPosition(), made) << "the flight has not started";
    for (int i = 0; i < 6; ++i) t.Frame(frame);
    EXPECT_NE(bill->transform().worldPosition(), bill->goal);
    EXPECT_GT(bill->transform().worldPosition().y, bill->goal.y) << "on the way down from the creation point";
    t.Frame(frame);
    // Exact equality holds because the last step is clamped to the goal: seven frames make 7/32 =
    // 0.21875 s, past the 0.2 s of flight.
    EXPECT_EQ(bill->transform().worldPosition(), bill->goal);
    t.Frames(5);
    EXPECT_EQ(bill->transform().worldPosition(), bill->goal);
}

TEST_F(MoneyStackTest, WithoutACreationPointOrParentBillsAreMadeAtAndUnderTheController) {
    // Both fields are cleared before Spawn, so the controller starts without them and has to fall
    // back on its own transform.
    k.controller->moneyCreationPoint = nullptr;
    k.controller->moneysParent = nullptr;
    k.Spawn();
    Money* bill = k.controller->CreateMoney(ProductType::DIRT);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->transform().parent(), &k.controller->transform());
    EXPECT_EQ(bill->transform().worldPosition(), k.controller->transform().worldPosition());
}

TEST_F(MoneyStackTest, ReturningABillTwiceIsRefusedAndThePoolStaysSound) {
    k.Spawn();
    Money* a = k.controller->CreateMoney(ProductType::DIRT);
    Money* b = k.controller->CreateMoney(ProductType::DIRT);
    ASSERT_TRUE(k.controller->RemoveMoneyFromPool(*a));
    EXPECT_FALSE(a->sceneObject().activeOwn());
    EXPECT_EQ(k.Bills(0), 1u);
    // Emptying the log makes the front entry read below belong to the refused second return.
    engine::Log::Clear();

    EXPECT_FALSE(k.controller->RemoveMoneyFromPool(*a));
    EXPECT_FALSE(engine::Log::Entries().empty());
    EXPECT_EQ(engine::Log::Entries().front().level, engine::LogLevel::Error);
    EXPECT_EQ(k.controller->pool->CountInactive(), 1u);
    EXPECT_EQ(k.controller->pool->CountAll(), 2u);

    // Had the bill gone in twice, both of these would be the same bill.
    Money* c = k.controller->CreateMoney(ProductType::DIRT);
    // The pool had one bill to spare and c took it, so d has to be a new one, which raises the
    // total from 2 to 3.
    Money* d = k.controller->CreateMoney(ProductType::DIRT);
    EXPECT_EQ(c, a) << "the returned bill is handed out again";
    EXPECT_TRUE(c->sceneObject().activeOwn());
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_EQ(k.Bills(0), 3u);
    EXPECT_EQ(k.controller->pool->CountAll(), 3u);
}

TEST_F(MoneyStackTest, ABillFollowingThePlayerIsGoneOnReachingItWithoutPaying) {
    k.Spawn();
    k.MakeBills(3);
    t.Seconds(0.5);
    Money* bill = k.Stack(0)->moneyInThisStack.front().get();
    // A wide player three units off: the bill is inside it while it still follows.
    k.player->Get<engine::BoxCollider>()->SetSize(glm::vec3(2.0f));
    k.player->transform().SetWorldPosition(bill->transform().worldPosition() + glm::vec3(0.0f, 0.0f, 3.0f));
    bill->ActivateFollowPlayer(k.player->transform());
    EXPECT_EQ(bill->follow->target, &k.player->transform());
    EXPECT_TRUE(bill->follow->isFollowingTarget);
    // Frames of 0.025 s, so every frame runs a physics step.
    for (int i = 0; i < 7; ++i) t.Frame(0.025f);
    // The step grows by 0.1 a frame, so seven frames cover 0.1 + 0.2 + ... + 0.7 = 2.8 of the 3
    // units. After the sixth (2.1) the bill was already within the player's box, which reaches 1
    // unit out, yet it stays active until the follow arrives.
    ASSERT_TRUE(bill->sceneObject().activeOwn()) << "not there yet";
    for (int i = 0; i < 2; ++i) t.Frame(0.025f);
    EXPECT_FALSE(bill->sceneObject().activeOwn());
    EXPECT_EQ(k.Bills(0), 2u);
    EXPECT_EQ(k.controller->pool->CountInactive(), 1u);
    EXPECT_FALSE(t.prefs.HasKey("RegularCurrency"));
}

// Bills move whenever they fly: as bodies that pair as statics the physics follows them in a grid of
// their own, so neither making nor claiming them builds the static grid again.
TEST_F(MoneyStackTest, BillsAreBodiesThatPairAsStaticsAndNeverRebuildTheStaticGrid) {
    k.Spawn();
    engine::Physics& physics = engine::Physics::Of(t.world);
    // The first bill opens the first stack, whose trigger is the first static.
    k.MakeBills(1);
    t.Frames(2);
    // The baseline is read once the first stack's trigger is in, so the build it causes is not
    // counted against the bills.
    const auto builds = physics.staticGridBuilds();
    const auto statics = physics.staticColliderCount();
    // Thirty bills fit in one stack, so no second stack adds a static trigger of its own.
    k.MakeBills(29);
    t.Seconds(0.5);
    Money& bill = *k.Stack(0)->moneyInThisStack.front();
    const engine::Body* body = bill.Get<engine::Body>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->kinematic);
    EXPECT_TRUE(body->pairsAsStatic());
    // One tracked collider for each of the 1 + 29 bills; the kit's player, also kinematic, adds
    // none.
    EXPECT_EQ(physics.trackedColliderCount(), 30u);
    EXPECT_EQ(physics.staticColliderCount(), statics);
    EXPECT_EQ(physics.staticGridBuilds(), builds);
}

TEST_F(MoneyStackTest, ABillTakenOffTheMiddleOfItsStackLeavesTheRestInOrder) {
    k.Spawn();
    k.MakeBills(6);
    std::vector<Money*> before;
    for (const auto& m : k.Stack(0)->moneyInThisStack) before.push_back(m.get());
    k.Stack(0)->RemoveMoneyFromList(*before[2]);
    // Removing a bill that has already left must change neither the list nor its stackEntries.
    k.Stack(0)->RemoveMoneyFromList(*before[2]);
    k.Stack(0)->RemoveMoneyFromList(*before[5]);
    std::vector<Money*> after;
    for (const auto& m : k.Stack(0)->moneyInThisStack) after.push_back(m.get());
    EXPECT_EQ(after, (std::vector<Money*>{before[0], before[1], before[3], before[4]}));
    EXPECT_EQ(before[2]->stackEntries, 0);
    EXPECT_EQ(before[0]->stackEntries, 1);
}

}  // namespace
