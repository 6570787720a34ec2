// The world's particles are gathered as camera-facing squares, one instance each (position, size,
// colour), never as meshes; a particle that has shrunk or faded to nothing is left out.
#include <gtest/gtest.h>

#include "engine/draw/SceneDraw.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

engine::ParticleSystem& AddStill(engine::World& world, const char* name, glm::vec3 at, bool inWorldSpace) {
    engine::SceneObject& o = world.CreateObject(name);
    o.transform().SetWorldPosition(at);
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.emitRate = 0.0f;
    ps.lifetime = 1.0f;
    ps.startSpeed = 0.0f;
    ps.shapeRadius = 0.0f;
    ps.shapeAngle = 0.0f;
    ps.inWorldSpace = inWorldSpace;
    world.Spawn(o);
    return ps;
}

std::size_t Meshes(const engine::draw::DrawList& list) {
    std::size_t n = 0;
    for (const auto& v : list.opaque) n += v.size();
    for (const auto& v : list.blended) n += v.size();
    return n;
}

TEST(ParticleDraw, EachParticleIsOneSquareWithItsPlaceDrawnSizeAndColour) {
    testkit::TestWorld t;
    engine::ParticleSystem& local = AddStill(t.world, "Sparks", {2.0f, 1.0f, -3.0f}, false);
    local.startSize = 2.0f;
    local.startColor = {1.0f, 0.5f, 0.25f, 0.8f};
    local.sizeAtEnd = 0.0f;
    local.alphaAtEnd = 0.0f;
    local.Emit(1);
    // Half its life spent, as if a frame of half a second had gone by.
    local.editableParticles()[0].lifeLeft = 0.5f;
    local.editableParticles()[0].position = {0.0f, 1.0f, 0.0f};

    engine::draw::DrawList list;
    engine::draw::GatherWorld(t.world, {}, list);
    ASSERT_EQ(list.particles.size(), 1u);
    EXPECT_EQ(Meshes(list), 0u) << "no mesh stands in for a particle";
    const engine::draw::ParticleInstance& drawn = list.particles[0];
    // In the emitter's space: carried to the world by its place.
    EXPECT_EQ(drawn.position, glm::vec3(2.0f, 2.0f, -3.0f));
    EXPECT_FLOAT_EQ(drawn.size, local.DrawnSize(local.particles()[0]) * 0.16f);
    EXPECT_FLOAT_EQ(drawn.size, 0.16f);
    EXPECT_EQ(drawn.color, glm::vec4(1.0f, 0.5f, 0.25f, 0.4f));
    EXPECT_EQ(drawn.trail, glm::vec3(0.0f)) << "a round dot unless the system asks for streaks";
}

TEST(ParticleDraw, AStreakTrailsItsParticlesMotionTurnedIntoTheWorldAndIsKeptShort) {
    struct Case {
        glm::vec3 velocity;
        glm::vec3 trail;
    };
    // The emitter is turned a quarter round about y: its +z is the world's +x.
    const Case cases[] = {
        {{0.0f, 0.0f, 2.0f}, {0.2f, 0.0f, 0.0f}},
        {{0.0f, -1.0f, 0.0f}, {0.0f, -0.1f, 0.0f}},
        {{0.0f, 0.0f, 50.0f}, {1.0f, 0.0f, 0.0f}},  // no longer than a unit however fast
    };
    for (const Case& c : cases) {
        testkit::TestWorld t;
        engine::ParticleSystem& ps = AddStill(t.world, "Grains", {0.0f, 0.0f, 0.0f}, false);
        ps.transform().SetWorldAngles({0.0f, 90.0f, 0.0f});
        ps.trailTime = 0.1f;
        ps.Emit(1);
        ps.editableParticles()[0].velocity = c.velocity;
        engine::draw::DrawList list;
        engine::draw::GatherWorld(t.world, {}, list);
        ASSERT_EQ(list.particles.size(), 1u);
        const glm::vec3 trail = list.particles[0].trail;
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(trail[a], c.trail[a], 1e-5f) << "velocity z " << c.velocity.z << " axis " << a;
    }
}

TEST(ParticleDraw, ParticlesGoneToNothingAndInvisibleSystemsAreLeftOut) {
    struct Case {
        const char* what;
        float sizeAtEnd, alphaAtEnd;
        const char* name;
        std::size_t drawn;
    };
    const Case cases[] = {
        {"shrunk to nothing", 0.0f, 1.0f, "Dust", 0},
        {"faded to nothing", 1.0f, 0.0f, "Dust", 0},
        {"kept at its size and colour", 1.0f, 1.0f, "Dust", 3},
        {"a system that only pulls", 1.0f, 1.0f, "InvisibleSuction", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TestWorld t;
        engine::ParticleSystem& ps = AddStill(t.world, c.name, {0.0f, 0.0f, 0.0f}, true);
        ps.sizeAtEnd = c.sizeAtEnd;
        ps.alphaAtEnd = c.alphaAtEnd;
        ps.Emit(3);
        for (engine::Particle& p : ps.editableParticles()) p.lifeLeft = 0.0f;
        engine::draw::DrawList list;
        engine::draw::GatherWorld(t.world, {}, list);
        EXPECT_EQ(list.particles.size(), c.drawn);
        EXPECT_EQ(list.instanceCount(), c.drawn);
    }
}

}  // namespace
