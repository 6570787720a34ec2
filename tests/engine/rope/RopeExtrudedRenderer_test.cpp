/*
 * Checks the tube mesh that is extruded around a hose's smoothed path. The first test compares the
 * vertices, normals and triangles with the smoother's sections, for several side counts and
 * thickness scales. The second checks when the mesh is refreshed: on Rebuild alone, or also when
 * it is read while following the path.
 */
#include "engine/rope/RopeExtrudedRenderer.hpp"

#include <gtest/gtest.h>

#include "RopeTestKit.hpp"

namespace engine {
namespace {

using namespace rope_test;

TEST(RopeExtrudedRenderer, BuildsAClosedTubeAroundThePath) {
    struct Case {
        int sides;
        float scale;
    };
    for (const Case c : {Case{3, 1.0f}, Case{8, 1.0f}, Case{12, 2.5f}}) {
        World world;
        Hose h = MakeHose(world, {.start = {0, 2, 0}, .end = {5, 2, 1}, .length = 6.0f});
        Seconds(world, 0.5f);  // sagging and swinging: a path that bends in every direction
        auto& tube = h.object->AddComponent<RopeExtrudedRenderer>();
        tube.sides = c.sides;
        tube.thicknessScale = c.scale;
        tube.Rebuild();

        const auto& sections = h.smoother->sections();
        const auto ring = static_cast<std::size_t>(c.sides);
        const float radius = h.rope->thickness * c.scale;
        // Each section carries one ring with no doubled seam vertex, and each gap between rings
        // has two triangles per side. Ten sections of 3 sides give 30 vertices and 9 * 3 * 6 = 162
        // indices, which leaves none for end caps.
        ASSERT_EQ(tube.vertices().size(), sections.size() * ring);
        ASSERT_EQ(tube.normals().size(), tube.vertices().size());
        ASSERT_EQ(tube.indices().size(), (sections.size() - 1) * ring * 6);
        EXPECT_FLOAT_EQ(tube.radius(), radius);
        for (std::size_t i = 0; i < tube.vertices().size(); ++i) {
            // Vertices are stored ring by ring, so with 8 sides vertex 17 belongs to section 2.
            const RopeSection& s = sections[i / ring];
            const glm::vec3 out = tube.vertices()[i] - s.position;
            ASSERT_NEAR(glm::length(out), radius, 1e-5f) << "vertex " << i;
            // The offset is square to the tangent, so the ring lies flat across the path.
            ASSERT_NEAR(glm::dot(out, s.tangent), 0.0f, 1e-5f) << "vertex " << i;
            ASSERT_LT(glm::distance(tube.normals()[i], out / radius), 1e-4f) << "vertex " << i;
        }
        for (std::size_t t = 0; t < tube.indices().size(); t += 3) {
            const std::uint32_t a = tube.indices()[t], b = tube.indices()[t + 1], d = tube.indices()[t + 2];
            // The range is asserted first because the indices are used to read the arrays just
            // below.
            ASSERT_LT(std::max(a, std::max(b, d)), tube.vertices().size());
            const glm::vec3 face =
                glm::cross(tube.vertices()[b] - tube.vertices()[a], tube.vertices()[d] - tube.vertices()[a]);
            // The three normals point away from the path, so a positive dot product means the
            // winding order faces outwards.
            const glm::vec3 outward = tube.normals()[a] + tube.normals()[b] + tube.normals()[d];
            ASSERT_GT(glm::dot(face, outward), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
    }
}

TEST(RopeExtrudedRenderer, FollowsThePathOrChangesOnlyWhenAsked) {
    World world;
    // The extra unit of slack makes the rope fall, so the path really changes during the waits
    // below.
    Hose h = MakeHose(world, {.start = {0, 2, 0}, .end = {5, 2, 0}, .length = 6.0f});
    auto& tube = h.object->AddComponent<RopeExtrudedRenderer>();
    tube.followPath = false;
    tube.Rebuild();
    const auto built = tube.vertices();
    Seconds(world, 0.3f);
    EXPECT_EQ(tube.vertices(), built);  // stale until asked
    tube.Rebuild();
    EXPECT_NE(tube.vertices(), built);

    tube.followPath = true;
    const auto asked = tube.vertices();
    Seconds(world, 0.3f);
    EXPECT_NE(tube.vertices(), asked);
    // This is a copy, so the rebuild below cannot change it; with the path unmoved the result must
    // match exactly.
    const auto frame = tube.vertices();
    tube.Rebuild();
    EXPECT_EQ(tube.vertices(), frame);  // already current once read
}

}  // namespace
}  // namespace engine
