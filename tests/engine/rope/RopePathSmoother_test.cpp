#include <gtest/gtest.h>

#include <cmath>

#include "RopeTestKit.hpp"

namespace engine {
namespace {

using namespace rope_test;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what) {
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

void ExpectOrthonormal(const RopeSection& s) {
    EXPECT_NEAR(glm::length(s.tangent), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.normal), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(s.tangent, s.normal), 0.0f, 1e-4f);
    ExpectNear(s.binormal, glm::cross(s.tangent, s.normal), 1e-4f, "binormal");
}

TEST(RopePathSmoother, SectionsAreInTheHoseObjectsLocalSpace) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {10, 1, 0}});
    h.updater->SetEnabled(false);  // exactly straight, as built
    // The hose object moved, turned and scaled through its parent: lengths stay in world units.
    h.rig->transform().SetWorldPosition({5, 0, 3});
    h.rig->transform().SetWorldAngles({0, 90, 0});
    h.rig->transform().SetScale(glm::vec3(2.0f));
    const Transform& local = h.object->transform();

    EXPECT_NEAR(h.smoother->SmoothedLength(), 10.0f, 1e-3f);
    struct Case {
        float mu;
        glm::vec3 world;
    };
    for (const Case c : {Case{0.0f, {0, 1, 0}}, Case{0.3f, {3, 1, 0}}, Case{0.75f, {7.5f, 1, 0}},
                         Case{1.0f, {10, 1, 0}}, Case{-2.0f, {0, 1, 0}}, Case{4.0f, {10, 1, 0}}}) {
        const RopeSection s = h.smoother->GetSectionAt(c.mu);
        ExpectNear(s.position, local.WorldToLocal(c.world), 1e-3f, "position");
        ExpectNear(s.tangent, local.WorldToLocalDirection({1, 0, 0}), 1e-3f, "tangent");
        ExpectNear(local.LocalToWorld(s.position), c.world, 2e-3f, "back in world space");
        ExpectOrthonormal(s);
    }
}

TEST(RopePathSmoother, CurvedPathFollowsTheArcCloserThanThePolyline) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {4, 1, 0}, .resolution = 0.5f});
    h.updater->SetEnabled(false);
    ASSERT_EQ(h.rope->elements().size(), 8u);
    // Nine particles on a half circle of radius 2 around (2, 1, 0).
    const float kPi = 3.14159265f;
    const auto particles = ChainParticles(*h.rope);
    for (std::size_t k = 0; k < particles.size(); ++k) {
        const float a = kPi * static_cast<float>(k) / 8.0f;
        h.rope->TeleportParticle(particles[k], {2.0f - 2.0f * std::cos(a), 1.0f, 2.0f * std::sin(a)});
    }
    const float arc = 2.0f * kPi;
    const float polyline = h.rope->CurrentLength();
    const float smoothed = h.smoother->SmoothedLength();
    EXPECT_LT(std::abs(smoothed - arc), std::abs(polyline - arc) / 4.0f);

    for (float mu : {0.25f, 0.5f, 0.6f}) {
        const RopeSection s = h.smoother->GetSectionAt(mu);
        const glm::vec3 fromCentre = s.position - glm::vec3(2, 1, 0);
        EXPECT_NEAR(glm::length(fromCentre), 2.0f, 5e-3f) << "mu " << mu;
        EXPECT_NEAR(glm::dot(glm::normalize(fromCentre), s.tangent), 0.0f, 1e-2f) << "mu " << mu;
        ExpectOrthonormal(s);
    }
    // Half way along the half circle is its top.
    ExpectNear(h.smoother->GetSectionAt(0.5f).position, {2, 1, 2}, 1e-2f, "middle");
    // The frame turns with the path and never flips: neighbouring normals stay close.
    const auto& sections = h.smoother->sections();
    for (std::size_t i = 1; i < sections.size(); ++i)
        EXPECT_GT(glm::dot(sections[i - 1].normal, sections[i].normal), 0.9f) << "section " << i;
}

TEST(RopePathSmoother, RedoesItselfWhenTheRopeOrTheHoseObjectMoves) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {6, 1, 0}, .length = 7.0f});
    Seconds(world, 0.5f);
    ExpectNear(h.smoother->GetSectionAt(1.0f).position, {6, 1, 0}, 1e-4f, "end");
    h.station->transform().SetWorldPosition({6, 2, 2});
    Seconds(world, 0.5f);
    ExpectNear(h.smoother->GetSectionAt(1.0f).position, {6, 2, 2}, 1e-4f, "end after the station moved");

    // The rope frozen, the hose object moved: the same world path reads differently in local space.
    h.updater->SetEnabled(false);
    const float length = h.smoother->SmoothedLength();
    h.rig->transform().SetWorldPosition({1, 0, 0});
    ExpectNear(h.smoother->GetSectionAt(1.0f).position, {5, 2, 2}, 1e-4f, "end after the hose object moved");
    EXPECT_FLOAT_EQ(h.smoother->SmoothedLength(), length);
}

// Positions alone skip the turning frames; whatever is asked first, the answers are those of a path
// worked out in full from the rope as it is now.
TEST(RopePathSmoother, PositionsAloneAgreeWithFullSectionsWhicheverIsAskedFirst) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {6, 1, 0}, .length = 9.0f});
    auto& fresh = h.object->AddComponent<RopePathSmoother>();
    for (int round = 0; round < 3; ++round) {
        Seconds(world, 0.4f);  // the slack falls and swings: a curved path, different every round
        h.station->transform().SetWorldPosition({6.0f, 1.0f + 0.5f * static_cast<float>(round), 0.0f});
        Seconds(world, 0.1f);
        // Positions first on one smoother, sections first on the other.
        std::vector<glm::vec3> positions;
        for (float mu : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) positions.push_back(h.smoother->GetPositionAt(mu));
        const std::vector<RopeSection> full = fresh.sections();
        const std::vector<RopeSection>& late = h.smoother->sections();
        ASSERT_EQ(late.size(), full.size());
        ASSERT_GT(full.size(), 2u);
        for (std::size_t i = 0; i < full.size(); ++i) {
            ASSERT_EQ(late[i].position, full[i].position) << i;
            ASSERT_EQ(late[i].tangent, full[i].tangent) << i;
            ASSERT_EQ(late[i].normal, full[i].normal) << i;
            ASSERT_EQ(late[i].binormal, full[i].binormal) << i;
            ExpectOrthonormal(late[i]);
        }
        std::size_t at = 0;
        for (float mu : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) {
            EXPECT_EQ(positions[at], fresh.GetSectionAt(mu).position) << "mu " << mu;
            ++at;
        }
    }
}

}  // namespace
}  // namespace engine
