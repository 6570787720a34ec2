// The collection's icons as scenes: one for each treasure kind, each the kind's own model framed to
// fill its picture, and making them leaves the game's random sequence where it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/WorldBuilder.hpp"
#include "content/look/GameLooks.hpp"
#include "content/look/TreasurePictures.hpp"
#include "engine/core/Random.hpp"

namespace {

using engine::draw::DrawList;

// Every corner of every mesh instance in clip space.
std::vector<glm::vec3> ClipCorners(const DrawList& scene) {
    std::vector<glm::vec3> out;
    const glm::mat4 m = scene.projection * scene.view;
    for (const auto* lists : {&scene.opaque, &scene.blended})
        for (const auto& list : *lists)
            for (const auto& instance : list)
                for (int k = 0; k < 8; ++k) {
                    const glm::vec4 p =
                        m * instance.model *
                        glm::vec4((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f, 1.0f);
                    out.push_back(glm::vec3(p) / p.w);
                }
    return out;
}

TEST(TreasurePicturesTest, MakingThemLeavesTheSharedRandomSequenceAlone) {
    // First in the file, and run in a process of its own by ctest: the sheet is made here, the first
    // time it is asked for.
    engine::Random::Shared().Seed(77);
    engine::Random expected = engine::Random::Shared();
    const std::uint32_t next = expected.NextU32();
    content::TreasurePictures();
    EXPECT_EQ(engine::Random::Shared().NextU32(), next);
}

TEST(TreasurePicturesTest, EachKindIsItsOwnModelFramedInItsPicture) {
    const auto sheet = content::TreasurePictures();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->pictures.size(), static_cast<std::size_t>(content::kTreasureKinds));
    ASSERT_GE(sheet->columns * sheet->columns, content::kTreasureKinds);
    std::vector<std::size_t> instances;
    for (std::size_t i = 0; i < sheet->pictures.size(); ++i) {
        SCOPED_TRACE("kind " + std::to_string(i));
        const DrawList& scene = sheet->pictures[i];
        EXPECT_TRUE(scene.blended[static_cast<std::size_t>(engine::draw::MeshKind::Disc)].empty())
            << "no ground shadow to darken a silhouette";
        const auto corners = ClipCorners(scene);
        ASSERT_FALSE(corners.empty());
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        // Inside the picture, with a margin, and filling it along its longer side.
        EXPECT_GE(lo.x, -1.0f);
        EXPECT_GE(lo.y, -1.0f);
        EXPECT_LE(hi.x, 1.0f);
        EXPECT_LE(hi.y, 1.0f);
        EXPECT_GT(std::max(hi.x - lo.x, hi.y - lo.y), 1.5f);
        EXPECT_GE(lo.z, -1.0f);
        EXPECT_LE(hi.z, 1.0f);
        instances.push_back(scene.instanceCount());
    }
    // Kinds are built of different parts: not one shape repeated.
    std::sort(instances.begin(), instances.end());
    EXPECT_GT(std::unique(instances.begin(), instances.end()) - instances.begin(), 5);
}

}  // namespace
