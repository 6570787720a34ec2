// The walkable way between two ground points: straight when nothing stands between them, round a wall
// through its gap, nothing when the goal is walled in; and the wall test it is made of.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/WalkableWay.hpp"

namespace {

using game::WalkableWay;
using game::WallFootprint;

// A pen like a field's border: open only on its near side between x = 3 and x = 6.
std::vector<WallFootprint> Pen() {
    return {
        {{-10.0f, -10.5f}, {3.0f, -9.5f}},   // near side, west of the gap
        {{6.0f, -10.5f}, {10.0f, -9.5f}},    // near side, east of the gap
        {{-10.5f, -10.5f}, {-9.5f, 10.5f}},  // west
        {{9.5f, -10.5f}, {10.5f, 10.5f}},    // east
        {{-10.5f, 9.5f}, {10.5f, 10.5f}},    // far
    };
}

// Whether a point lies inside any wall as built (no clearance).
bool InsideAWall(const std::vector<WallFootprint>& walls, glm::vec2 p) {
    for (const WallFootprint& w : walls)
        if (p.x > w.min.x && p.x < w.max.x && p.y > w.min.y && p.y < w.max.y) return true;
    return false;
}

// Every leg of the way, walked in small steps, stays out of every wall.
bool StaysOutOfWalls(const std::vector<WallFootprint>& walls, const std::vector<glm::vec2>& way) {
    for (std::size_t i = 0; i + 1 < way.size(); ++i)
        for (int k = 0; k <= 200; ++k)
            if (InsideAWall(walls, glm::mix(way[i], way[i + 1], static_cast<float>(k) / 200.0f))) return false;
    return true;
}

TEST(WalkableWay, CrossesTellsASegmentThatPassesAWall) {
    const std::vector<WallFootprint> wall{{{-1.0f, -0.5f}, {1.0f, 0.5f}}};
    struct Case {
        const char* what;
        glm::vec2 a, b;
        float clearance;
        bool crosses;
    };
    const Case cases[] = {
        {"straight through", {0.0f, -5.0f}, {0.0f, 5.0f}, 0.0f, true},
        {"beside it", {2.0f, -5.0f}, {2.0f, 5.0f}, 0.0f, false},
        {"beside it, but within the clearance", {1.3f, -5.0f}, {1.3f, 5.0f}, 0.5f, true},
        {"stopping short of it", {0.0f, -5.0f}, {0.0f, -1.0f}, 0.0f, false},
        {"diagonally past a corner", {-3.0f, 1.0f}, {3.0f, 3.0f}, 0.0f, false},
        {"diagonally across", {-3.0f, -2.0f}, {3.0f, 2.0f}, 0.0f, true},
        {"leaving from against it", {0.0f, 0.7f}, {0.0f, 5.0f}, 0.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(WalkableWay::Crosses(wall, c.a, c.b, c.clearance), c.crosses) << c.what;
}

TEST(WalkableWay, NothingBetweenIsTheStraightLine) {
    const std::vector<glm::vec2> way = WalkableWay::Find(Pen(), {0.0f, 0.0f}, {5.0f, 5.0f}, 0.5f);
    ASSERT_EQ(way.size(), 2u);
    EXPECT_EQ(way.front(), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(way.back(), glm::vec2(5.0f, 5.0f));
    EXPECT_EQ(WalkableWay::Find({}, {-30.0f, 0.0f}, {30.0f, 0.0f}, 0.5f).size(), 2u) << "no walls at all";
}

TEST(WalkableWay, IntoThePenGoesThroughItsGap) {
    const std::vector<WallFootprint> walls = Pen();
    struct Case {
        const char* what;
        glm::vec2 from;
    };
    const Case cases[] = {
        {"straight in front of the pen", {0.0f, -14.0f}}, {"beyond the gap's far side", {-8.0f, -12.0f}},
        {"at the pen's east side", {13.0f, 5.0f}},        {"behind the pen", {0.0f, 14.0f}},
        {"leaning on the near side", {0.0f, -11.0f}},
    };
    const glm::vec2 goal{0.0f, 0.0f};
    for (const Case& c : cases) {
        const std::vector<glm::vec2> way = WalkableWay::Find(walls, c.from, goal, 0.5f);
        ASSERT_GE(way.size(), 3u) << c.what << ": the pen's wall stands between";
        EXPECT_EQ(way.front(), c.from) << c.what;
        EXPECT_EQ(way.back(), goal) << c.what;
        EXPECT_TRUE(StaysOutOfWalls(walls, way)) << c.what;
        // The leg that crosses the near side's line does so inside the gap.
        bool throughGap = false;
        for (std::size_t i = 0; i + 1 < way.size(); ++i) {
            const glm::vec2 p = way[i], q = way[i + 1];
            if ((p.y - -10.0f) * (q.y - -10.0f) > 0.0f || p.y == q.y) continue;
            const float x = p.x + (q.x - p.x) * (-10.0f - p.y) / (q.y - p.y);
            throughGap = throughGap || (x > 3.0f && x < 6.0f);
        }
        EXPECT_TRUE(throughGap) << c.what;
    }
}

TEST(WalkableWay, AWalledInGoalHasNoWay) {
    std::vector<WallFootprint> closed = Pen();
    closed.push_back({{3.0f, -10.5f}, {6.0f, -9.5f}});
    EXPECT_TRUE(WalkableWay::Find(closed, {0.0f, -14.0f}, {0.0f, 0.0f}, 0.5f).empty());
}

}  // namespace
