/*
 * Checks that the headless host turns seconds into whole frames, that a world's run repeats
 * exactly for its seed, and that the PublisherServices count is cleared with the statics.
 */
#include "engine/platform/headless/HeadlessHost.hpp"

#include <gtest/gtest.h>

#include "engine/core/Statics.hpp"
#include "engine/platform/PublisherServices.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// Moves by random steps each frame, so the final position depends on every number drawn.
struct Wanderer : engine::Component {
    void OnFrame() override {
        glm::vec3 p = transform().worldPosition();
        p.x += world().random().Range(-1.0f, 1.0f) * world().time().frameTime();
        // Not scaled by the frame time, unlike x, so z moves in whole units and a single different
        // draw shows clearly.
        p.z += static_cast<float>(world().random().Range(0, 3));
        transform().SetWorldPosition(p);
    }
};

// Builds a new world for each run, so two runs share only the seed. The position is returned by
// value because the object goes away with the world.
glm::vec3 RunWanderer(std::uint64_t seed, double seconds) {
    testkit::TestWorld t(seed);
    engine::SceneObject& o = t.world.CreateObject("Wanderer");
    o.AddComponent<Wanderer>();
    t.Seconds(seconds);
    return o.transform().worldPosition();
}

TEST(HeadlessHostTest, RunsWholeFramesOfItsFixedFrameTime) {
    struct Case {
        float frameTime;
        double seconds;
        std::uint64_t frames;
    };
    // The frame count is rounded to the nearest whole: 0.36 / 0.1 = 3.6 gives 4 frames and 3.4
    // gives 3.
    const Case cases[] = {{1.0f / 70, 3.0, 210}, {1.0f / 70, 0.0, 0}, {0.02f, 1.0, 50}, {0.1f, 0.36, 4}, {0.1f, 0.34, 3}};
    for (const auto& c : cases) {
        engine::World world;
        engine::HeadlessHost host(world, c.frameTime);
        EXPECT_EQ(host.RunSeconds(c.seconds), c.frames);
        EXPECT_EQ(world.time().frameCount, c.frames);
        // World time follows the frames run, not the seconds asked for: 0.4 in the 0.36 case.
        EXPECT_NEAR(world.time().time, static_cast<double>(c.frames) * c.frameTime, 1e-6);
    }
}

TEST(HeadlessHostTest, ARunIsDeterministicForItsSeed) {
    glm::vec3 a = RunWanderer(42, 2.0);
    glm::vec3 b = RunWanderer(42, 2.0);
    glm::vec3 c = RunWanderer(43, 2.0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(PublisherServicesTest, CountsItsSetUpCallsAndResetsWithTheStatics) {
    testkit::TestWorld t;
    EXPECT_EQ(engine::PublisherServices::initializeCount(), 0);
    engine::PublisherServices::Initialize();
    EXPECT_EQ(engine::PublisherServices::initializeCount(), 1);
    engine::Statics::ResetAll();
    EXPECT_EQ(engine::PublisherServices::initializeCount(), 0);
}

}  // namespace
