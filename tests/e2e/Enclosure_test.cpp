// The fields are closed: the only way on is through a paid gate. Played through one finger, steering
// at a point beyond the gate line from either side of the gate.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/Tuning.hpp"
#include "tests/testkit/Layout.hpp"
#include "content/WorldBuilder.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

struct EscapeCase {
    const char* name;
    int field;
    glm::vec2 start;  // field space
    glm::vec2 aim;    // field space, beyond the gate line or the fences
};

class EnclosureTest : public ::testing::TestWithParam<EscapeCase> {
protected:
    EnclosureTest() {
        t.BuildGame();
        t.Seconds(2.5);
        t.prefs.SetInt("PremiumCurrency", 0);
        const EscapeCase& c = GetParam();
        if (auto* level = game::LevelManager::instance->levels[static_cast<std::size_t>(c.field)].get())
            level->SwitchOn(true);
        const glm::vec2 at = e2e::FieldPoint(c.field, c.start);
        game::Player::instance->transform().SetWorldPosition({at.x, 0.0f, at.y});
    }
    // Steers at the aim for the given play time; answers the furthest the body got along +z and
    // the widest it got across.
    glm::vec2 Steer(glm::vec2 aim, double seconds) {
        e2e::FingerWalker walker(t);
        const auto frames = static_cast<int>(seconds * 70.0);
        float furthest = -1e9f, widest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            walker.WalkTo(aim, 0.3f, 1);
            const glm::vec2 p = e2e::PlayerGround();
            furthest = std::max(furthest, p.y);
            widest = std::max(widest, std::abs(p.x));
        }
        walker.Lift();
        return {widest, furthest};
    }
    testkit::TestWorld t;
};

TEST_P(EnclosureTest, UnpaidTheGateLineHoldsAndPaidTheGateLetsThrough) {
    const EscapeCase& c = GetParam();
    const content::Tuning& tune = content::tuning();
    const float gateLine = e2e::FieldPoint(c.field, glm::vec2(0.0f, tune.fenceNorth)).y;
    game::NextLevelSection* gate = e2e::GateOf(c.field);
    ASSERT_NE(gate, nullptr);
    ASSERT_GT(gate->RemainingAmountToPay(), 0);

    const glm::vec2 aim = e2e::FieldPoint(c.field, c.aim);
    const glm::vec2 reach = Steer(aim, 30.0);
    EXPECT_LT(reach.y, gateLine) << "the body got past the gate line unpaid";
    EXPECT_LT(reach.x, tune.fenceHalfWidth) << "the body got past a side fence";

    // Paid, the same aim is reached through the gate. A gate charges on entry, so the body steps
    // out of its volume first (a steer straight at the blocker ends inside it).
    t.prefs.SetInt("PremiumCurrency", 1000);
    e2e::FingerWalker walker(t);
    ASSERT_TRUE(walker.WalkTo(e2e::FieldPoint(c.field, glm::vec2(0.0f, tune.gateDistance - 2.5f)), 0.4f, 3000));
    ASSERT_TRUE(walker.WalkTo(e2e::FieldPoint(c.field, glm::vec2(0.0f, tune.gateDistance - 1.0f)), 0.4f, 3000));
    walker.Lift();
    t.Seconds(3.0);
    ASSERT_EQ(gate->RemainingAmountToPay(), 0);
    const glm::vec2 through = Steer(e2e::FieldPoint(c.field, glm::vec2(0.0f, tune.fenceNorth + 4.0f)), 5.0);
    EXPECT_GT(through.y, gateLine + 2.0f) << "the paid gate lets the body through";
}

INSTANTIATE_TEST_SUITE_P(BothSides, EnclosureTest,
                         ::testing::Values(EscapeCase{"WestOfGateZero", 0, {-14.5f, 13.0f}, {-14.5f, 30.0f}},
                                           EscapeCase{"EastOfGateZero", 0, {14.5f, 13.0f}, {14.5f, 30.0f}},
                                           EscapeCase{"AtGateZero", 0, {0.0f, 12.0f}, {0.0f, 30.0f}},
                                           EscapeCase{"WestFenceDiagonal", 0, {-18.0f, 0.0f}, {-40.0f, 30.0f}},
                                           EscapeCase{"EastFenceDiagonal", 0, {18.0f, -10.0f}, {45.0f, 25.0f}},
                                           EscapeCase{"WestOfGateOne", 1, {-14.5f, 13.0f}, {-14.5f, 30.0f}},
                                           EscapeCase{"EastOfGateOne", 1, {15.0f, 13.0f}, {30.0f, 35.0f}}),
                         [](const ::testing::TestParamInfo<EscapeCase>& param) { return param.param.name; });

// Nothing leaves through the back of the first field.
TEST(EnclosureBackTest, TheEntranceIsClosed) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    e2e::FingerWalker walker(t);
    EXPECT_FALSE(walker.WalkTo({0.0f, -40.0f}, 0.4f, 1400));
    walker.Lift();
    EXPECT_GT(e2e::PlayerGround().y, content::tuning().fenceSouth - 0.5f);
}

// The station's volume is bordered: from every side but the gap beside the station the character
// walks into the border and never picks up the hose; through the gap it does.
TEST(PitBorderTest, TheHoseIsPickedUpOnlyThroughTheGapBesideTheStation) {
    struct Case {
        const char* name;
        glm::vec2 start, aim;  // field space
        bool picksUp;
    };
    const glm::vec3 station = testkit::OnGround(testkit::ShippedField(0).station);
    const Case cases[] = {
        {"from the gate's side", {0.0f, 12.5f}, {0.0f, 0.0f}, false},
        {"from the west", {-16.0f, 0.0f}, {0.0f, 0.0f}, false},
        {"from the east", {16.0f, -5.0f}, {0.0f, -5.0f}, false},
        {"from the start, beside the gap", {0.0f, -20.0f}, {0.0f, -10.0f}, false},
        {"through the gap", {station.x, -20.0f}, {station.x, -14.0f}, true},
    };
    for (const Case& c : cases) {
        testkit::TestWorld t;
        t.BuildGame();
        t.Seconds(2.5);
        game::Player::instance->transform().SetWorldPosition({c.start.x, 0.0f, c.start.y});
        e2e::FingerWalker walker(t);
        walker.WalkTo(c.aim, 0.3f, 700);
        walker.Lift();
        t.Seconds(0.5);
        const bool carried = game::VacuumManager::instance->ropeLengthChecker.get() != nullptr;
        EXPECT_EQ(carried, c.picksUp) << c.name;
    }
}

}  // namespace
