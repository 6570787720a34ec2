/*
 * Checks what a sell point accepts, how many bills a sale makes and what each is worth. One table
 * test asks a bare manager about type bits; the others spawn the kit's sell point, sell through
 * the area, the space key or the controller, and count bills in the first stack. Products and
 * prices are set before Spawn, because enabling the manager hands them on.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/input/Key.hpp"
#include "tests/game/economy/SellPointKit.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using economy_test::SellPointKit;
using game::ProductsFlags;
using game::ProductType;

// A type is accepted when bit (type modulo 32) of the flags is set. Type 32 wraps to bit 0 and so
// counts as dirt, and type -1 wraps to bit 31, the same bit as type 31.
TEST(SellPointTest, AcceptanceIsTheTypesBitModuloThirtyTwo) {
    struct Case {
        ProductsFlags accepted;
        int type;
        bool accepts;
    };
    const Case cases[] = {
        {ProductsFlags{}, 0, false},
        {ProductsFlags::dirt, 0, true},
        {ProductsFlags::dirt, 1, false},
        {ProductsFlags::dirt, 32, true},
        {static_cast<ProductsFlags>(0x80000000u), 31, true},
        {static_cast<ProductsFlags>(0x80000000u), -1, true},
        {static_cast<ProductsFlags>(0x80000000u), 0, false},
    };
    game::SellManager manager;
    for (const Case& c : cases) {
        manager.acceptedProducts = c.accepted;
        EXPECT_EQ(manager.AcceptsProduct(static_cast<ProductType>(c.type)), c.accepts)
            << "flags " << static_cast<unsigned>(c.accepted) << " type " << c.type;
    }
}

class SellPointWorldTest : public ::testing::Test {
protected:
    testkit::TestWorld t;
    SellPointKit k{t.world};
};

TEST_F(SellPointWorldTest, EnablingHandsTheManagerToItsAreaAndControllerWithThePrices) {
    k.sell->values = {{ProductType::DIRT, 8}};
    k.Spawn();
    EXPECT_EQ(k.area->manager, k.sell);
    EXPECT_EQ(k.controller->manager, k.sell);
    EXPECT_EQ(k.controller->typeValue.at(ProductType::DIRT), 8);
    EXPECT_EQ(k.sell->GetFirstMoneyStackPosition(), k.first);
}

TEST_F(SellPointWorldTest, ASellPointThatTakesNothingMakesNoBill) {
    k.sell->acceptedProducts = ProductsFlags{};
    k.Spawn();
    t.Frames(1);
    EXPECT_FALSE(k.area->SellProduct(ProductType::DIRT));
    t.PressKey(engine::Key::Space);
    t.Frames(2);
    // No stack is opened either: refusal comes before the controller is asked for anything.
    EXPECT_TRUE(k.controller->moneyAreas.empty());
    EXPECT_EQ(k.controller->pool->CountAll(), 0u);
}

TEST_F(SellPointWorldTest, OneSpacePressSellsExactlyTwentyDirt) {
    k.Spawn();
    t.Frames(1);
    // PressKey runs the frame in which the key goes down, so the bills can be counted right after
    // it.
    t.PressKey(engine::Key::Space);
    ASSERT_EQ(k.controller->moneyAreas.size(), 1u);
    EXPECT_EQ(k.Bills(0), 20u);
    t.Frames(5);
    EXPECT_EQ(k.Bills(0), 20u) << "only the frame the key went down sells";
    EXPECT_EQ(k.controller->pool->CountActive(), 20u);
    // A set drops repeats, so a size of 20 proves that the pool did not hand out the same bill
    // twice.
    std::set<game::Money*> distinct;
    for (const auto& bill : k.Stack(0)->moneyInThisStack) distinct.insert(bill.get());
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_TRUE(k.area->SellProduct(ProductType::DIRT));
    EXPECT_EQ(k.Bills(0), 21u);
}

TEST_F(SellPointWorldTest, BillsAreWorthTheFirstPriceOfTheirTypeAndOneWhenUnpriced) {
    k.sell->values = {{ProductType::DIRT, 7}, {ProductType::DIRT, 9}};
    k.Spawn();
    game::Money* dirt = k.controller->CreateMoney(ProductType::DIRT);
    ASSERT_NE(dirt, nullptr);
    EXPECT_EQ(dirt->value, 7) << "the first row of a type wins";
    // The manager makes money without asking whether it takes the type.
    game::Money* unpriced = k.sell->CreateMoney(static_cast<ProductType>(1));
    ASSERT_NE(unpriced, nullptr);
    EXPECT_EQ(unpriced->value, 1);
    EXPECT_EQ(k.sell->GetProductValue(ProductType::DIRT), 7);
    // Index 1 is the second row, priced 9, although that row's type is DIRT. The bill made for the
    // same type got 1, because its price is looked up by type.
    EXPECT_EQ(k.sell->GetProductValue(static_cast<ProductType>(1)), 9) << "looked up by position, not by the row's type";
}

TEST_F(SellPointWorldTest, AnUnauthoredPriceListPaysNothingForDirt) {
    // The kit has already set a price, so the list of a freshly made manager is copied back to get
    // the default.
    k.sell->values = game::SellManager{}.values;
    ASSERT_EQ(k.sell->values.size(), 1u);
    k.Spawn();
    game::Money* bill = k.controller->CreateMoney(ProductType::DIRT);
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->value, 0) << "the empty slot prices dirt at 0";
}

}  // namespace
