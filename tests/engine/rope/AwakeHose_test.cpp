// The long hose while it moves: what any way of solving its chain must keep. The game's hose of some 200
// elements over the sand cells settles at its rest length, stays taut but unstretched when the character
// walks it out to its whole reach, stays on the cells when an end is yanked, a chain of finer elements
// hangs where a hanging chain must, and so does a rope whose elements are halved under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RopeTestKit.hpp"

namespace engine {
namespace {

using namespace rope_test;

constexpr float kCell = 0.5f, kCellHeight = 0.2f, kCellThickness = 0.03f;

// Where the centre of a particle lying on the cells is.
float CellFloor(const Rope& rope) { return kCellHeight + kCellThickness + rope.thickness; }

TEST(AwakeHose, DroppedItSettlesWithinOnePercentOfItsRestLength) {
    struct Case {
        const char* what;
        float height;  // of the passes it is dropped from
        bool cells;    // over the field, or on the bare ground
    };
    const Case cases[] = {
        {"onto the cells from a unit up", 1.2f, true},
        {"onto the cells from three units up", 3.2f, true},
        {"onto the bare ground", 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        if (c.cells) MakeField(world, 40, kCell, kCellHeight, kCellThickness);
        Hose h = MakeHose(world, {.start = {2, c.height, 3}, .end = {18, c.height, 17}, .length = 60.0f});
        ASSERT_GE(h.rope->activeParticleCount(), 200u);
        LayAlong(h, ThreePasses(c.height));
        Seconds(world, 0.3f);
        ASSERT_GT(MaxSpeed(*h.rope), 1.0f);  // falling
        Seconds(world, 6.0f);
        EXPECT_LT(MaxSpeed(*h.rope), 0.05f);
        EXPECT_NEAR(h.rope->CurrentLength(), h.rope->restLength(), 0.01f * h.rope->restLength());
        const float floor = c.cells ? CellFloor(*h.rope) : h.rope->thickness;
        EXPECT_GE(MinHeight(Chain(*h.rope)), floor - 2e-3f);
    }
}

// The character walks away from the station with the hose's rest length held, as the game holds it at
// the reach, until the two ends are the rest length apart: the hose is dragged straight over the cells
// and held taut there.
TEST(AwakeHose, PulledToItsFullReachItStretchesLessThanFivePercent) {
    struct Case {
        const char* what;
        float speed;  // units a second the character walks
    };
    const Case cases[] = {{"walking", 4.0f}, {"running", 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        // 64 x 20 units of cells, the hose laid in passes at the station's end of them.
        MakeField(world, 128, 40, kCell, kCellHeight, kCellThickness, glm::vec3(0.0f));
        Hose h = MakeHose(world, {.start = {2, 0.5f, 3}, .end = {18, 0.5f, 17}, .length = 60.0f});
        LayAlong(h, {{18, 0.5f, 3}, {2, 0.5f, 3}, {2, 0.5f, 10}, {18, 0.5f, 10}, {18, 0.5f, 17}, {2, 0.5f, 17}});
        const glm::vec3 station = h.station->transform().worldPosition();
        const glm::vec3 from = h.back->transform().worldPosition();
        const float rest = h.rope->restLength();
        Seconds(world, 1.0f);
        // Straight away from the station, to the point the rest length from it.
        const glm::vec3 away = glm::normalize(glm::vec3(from.x - station.x + 40.0f, 0.0f, from.z - station.z));
        const glm::vec3 reach = station + away * rest;
        float worst = 0.0f;
        glm::vec3 at = from;
        for (int f = 0; f < 70 * 30 && at != reach; ++f) {
            const glm::vec3 left = reach - at;
            const float stride = c.speed * kFrame;
            at = glm::length(left) <= stride ? reach : at + glm::normalize(left) * stride;
            at.y = 0.5f;
            h.back->transform().SetWorldPosition(at);
            world.Frame(kFrame);
            worst = std::max(worst, h.rope->CurrentLength() / rest);
            ASSERT_TRUE(AllFinite(Chain(*h.rope))) << "frame " << f;
        }
        ASSERT_EQ(at, reach);
        for (int f = 0; f < 140; ++f) {
            world.Frame(kFrame);
            worst = std::max(worst, h.rope->CurrentLength() / rest);
        }
        EXPECT_LT(worst, 1.05f);
        EXPECT_EQ(h.rope->restLength(), rest);
    }
}

// The character's end jumps across the field in one frame (a teleport, a hitch): the hose it drags
// lands on the cells, not in them, and nothing is flung off the field.
TEST(AwakeHose, YankedAcrossTheFieldInOneFrameItStaysOnTheCells) {
    struct Yank {
        const char* what;
        glm::vec3 to;
    };
    const Yank yanks[] = {
        {"along the passes", {16.0f, 0.45f, 3.0f}},
        {"across the passes", {2.0f, 0.45f, 17.0f}},
        {"to the far corner, low", {19.0f, 0.35f, 19.0f}},
    };
    for (const Yank& y : yanks) {
        SCOPED_TRACE(y.what);
        World world;
        MakeField(world, 40, kCell, kCellHeight, kCellThickness);
        Hose h = MakeHose(world, {.start = {2, 0.5f, 3}, .end = {18, 0.5f, 17}, .length = 60.0f});
        LayAlong(h, ThreePasses(0.5f));
        const float floor = CellFloor(*h.rope);
        Seconds(world, 2.0f);
        h.back->transform().SetWorldPosition(y.to);
        for (int f = 0; f < 140; ++f) {
            world.Frame(kFrame);
            for (const glm::vec3& p : Chain(*h.rope)) {
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << f;
                if (p.x > 0.0f && p.x < 20.0f && p.z > 0.0f && p.z < 20.0f) {
                    ASSERT_GE(p.y, floor - 2e-3f) << "frame " << f << " at " << p.x << ", " << p.z;
                }
                ASSERT_TRUE(p.x > -8.0f && p.x < 28.0f && p.z > -8.0f && p.z < 28.0f && p.y < 4.0f)
                    << "flung, frame " << f << " at " << p.x << ", " << p.y << ", " << p.z;
            }
            ASSERT_LE(MaxSpeed(*h.rope), h.solver->maxSpeed * 1.001f) << "frame " << f;
        }
        EXPECT_EQ(h.rope->ParticleWorldPosition(h.rope->firstParticle()), y.to);
    }
}

// The parameter a of the catenary y = a cosh(x / a) that spans `span` with `length` of chain.
double CatenaryParameter(double span, double length) {
    double lo = 1e-3, hi = 1e4;
    for (int i = 0; i < 200; ++i) {
        const double a = std::sqrt(lo * hi);
        (2.0 * a * std::sinh(span / (2.0 * a)) > length ? lo : hi) = a;
    }
    return std::sqrt(lo * hi);
}

// Hanging between two pins at one height, the chain of the game's elements and one of elements half as
// long each settle on the catenary: every particle within 0.05 of the point of the curve its rest
// length along the chain says it belongs at, so the finer chain is neither stretched nor lagging.
TEST(AwakeHose, AChainOfHalvedElementsHangsOnItsCatenary) {
    struct Case {
        float resolution;
        float span;
        float length;
    };
    const Case cases[] = {{0.3f, 8.0f, 10.0f}, {0.15f, 8.0f, 10.0f}, {0.15f, 3.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "elements of " << c.resolution << ", " << c.length << " over " << c.span);
        World world;
        const float top = 12.0f;
        Hose h = MakeHose(world, {.start = {0, top, 0},
                                  .end = {c.span, top, 0},
                                  .length = c.length,
                                  .resolution = c.resolution,
                                  .configure = [](Rope& r) { r.groundEnabled = false; }});
        ASSERT_GE(h.rope->elements().size(), static_cast<std::size_t>(std::lround(c.length / c.resolution)));
        // Let go as a V in the plane it hangs in, so it swings down without swinging sideways.
        const float depth = std::sqrt(0.25f * (c.length * c.length - c.span * c.span));
        LayAlong(h, {{0, top, 0}, {0.5f * c.span, top - depth, 0}, {c.span, top, 0}});
        Seconds(world, 12.0f);
        ASSERT_LT(MaxSpeed(*h.rope), 0.03f);
        const double a = CatenaryParameter(c.span, c.length);
        const double half = 0.5 * c.span;
        const auto chain = Chain(*h.rope);
        double along = 0.0, worst = 0.0;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (i > 0) along += h.rope->elements()[i - 1].restLength;
            // Arc length from the lowest point, then the curve's point there.
            const double s = along - 0.5 * c.length;
            const double x = a * std::asinh(s / a);
            const double y = a * (std::cosh(x / a) - std::cosh(half / a));
            const glm::dvec3 expected(half + x, top + y, 0.0);
            worst = std::max(worst, glm::distance(glm::dvec3(chain[i]), expected));
        }
        EXPECT_LT(worst, 0.05);
    }
}

// A rope hanging from its start has every element's rest length halved and its constraints rebuilt:
// the chain pulls itself up to half its length, and each particle then hangs straight under the pin at
// its new rest length along the chain, within 0.05.
TEST(AwakeHose, TheHalvedElementRopeHangsWithinFiveHundredthsOfWhereItMust) {
    struct Case {
        float length;
        float resolution;
    };
    const Case cases[] = {{4.0f, 0.25f}, {12.0f, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " units of " << c.resolution);
        World world;
        const float top = c.length + 2.0f;
        Hose h = MakeHose(world, {.start = {0, top, 0}, .end = {0, 2, 0}, .resolution = c.resolution});
        h.rope->endAttachment = nullptr;
        Seconds(world, 3.0f);
        for (auto& e : h.rope->mutableElements()) e.restLength *= 0.5f;
        h.rope->RecalculateRestLength();
        h.rope->RecalculateRestPositions();
        h.rope->RebuildConstraints();
        Seconds(world, 4.0f);
        const auto chain = Chain(*h.rope);
        float along = 0.0f, worst = 0.0f;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (i > 0) along += h.rope->elements()[i - 1].restLength;
            worst = std::max(worst, glm::distance(chain[i], glm::vec3(0.0f, top - along, 0.0f)));
        }
        EXPECT_NEAR(along, 0.5f * c.length, 1e-3f);
        EXPECT_LT(worst, 0.05f);
    }
}

}  // namespace
}  // namespace engine
