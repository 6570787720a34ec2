#include <gtest/gtest.h>

#include <cmath>

#include "RopeTestKit.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

using namespace rope_test;

TEST(Rope, BuildsAChainBetweenItsAttachments) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {10, 1, 0}, .resolution = 0.3f});
    const Rope& rope = *h.rope;
    // ceil(10 / 0.3) elements of equal length.
    ASSERT_EQ(rope.elements().size(), 34u);
    EXPECT_NEAR(rope.restLength(), 10.0f, 1e-5f);
    EXPECT_EQ(rope.activeParticleCount(), 35u);
    for (std::size_t i = 0; i < rope.elements().size(); ++i) {
        EXPECT_NEAR(rope.elements()[i].restLength, 10.0f / 34.0f, 1e-5f);
        if (i > 0) {
            EXPECT_EQ(rope.elements()[i].first, rope.elements()[i - 1].second) << "element " << i;
        }
    }
    EXPECT_EQ(rope.ParticleWorldPosition(rope.firstParticle()), glm::vec3(0, 1, 0));
    EXPECT_EQ(rope.ParticleWorldPosition(rope.lastParticle()), glm::vec3(10, 1, 0));
    EXPECT_NEAR(rope.CurrentLength(), 10.0f, 1e-4f);
    // The pool leaves room to pay out to the rope's maximum length.
    EXPECT_GE(static_cast<float>(rope.particleCapacity()) * rope.resolution, rope.maxLength);
}

TEST(Rope, SlackBeyondTheGapIsLaidAsAnArcOfTheRestLength) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 0.05f, 0}, .end = {6, 0.05f, 0}, .length = 9.0f});
    const auto chain = Chain(*h.rope);
    EXPECT_NEAR(h.rope->CurrentLength(), 9.0f, 1e-3f);
    for (std::size_t i = 1; i < chain.size(); ++i)
        EXPECT_NEAR(glm::distance(chain[i - 1], chain[i]), h.rope->elements()[i - 1].restLength, 1e-3f);
    for (const glm::vec3& p : chain) EXPECT_FLOAT_EQ(p.y, 0.05f);  // flat on the ground
    EXPECT_EQ(chain.front(), glm::vec3(0, 0.05f, 0));
    EXPECT_EQ(chain.back(), glm::vec3(6, 0.05f, 0));
}

TEST(Rope, CurrentLengthMeasuresTheParticlesAsTheyAre) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {4, 1, 0}, .resolution = 1.0f});
    h.updater->SetEnabled(false);
    ASSERT_EQ(h.rope->elements().size(), 4u);
    // Lift the second particle 3 up: its two elements become 1-by-3 diagonals, the other two stay 1.
    h.rope->TeleportParticle(h.rope->elements()[0].second, {1, 4, 0});
    EXPECT_NEAR(h.rope->CurrentLength(), 2.0f * std::sqrt(10.0f) + 2.0f, 1e-4f);
    EXPECT_NEAR(h.rope->restLength(), 4.0f, 1e-6f);  // the rest length does not follow
}

TEST(Rope, ElementAtClampsAndMeasuresAlongTheRestLength) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {10, 1, 0}, .resolution = 0.25f});
    Rope& rope = *h.rope;
    ASSERT_EQ(rope.elements().size(), 40u);
    struct Case {
        float mu;
        std::size_t element;
        float localMu;
    };
    const Case cases[] = {
        {-0.5f, 0, 0.0f},                       // clamped to the start
        {0.0f, 0, 0.0f},  {0.5125f, 20, 0.5f},  // half way into element 20 (5.0 .. 5.25)
        {0.9f, 35, 1.0f},                       // on a boundary: the earlier element, at its end
        {1.0f, 39, 1.0f}, {3.0f, 39, 1.0f},     // clamped to the end
    };
    for (const Case& c : cases) {
        const RopeElementAt at = rope.ElementAt(c.mu);
        EXPECT_EQ(at.index, c.element) << "mu " << c.mu;
        EXPECT_NEAR(at.localMu, c.localMu, 1e-3f) << "mu " << c.mu;
        EXPECT_EQ(at.element.first, rope.elements()[at.index].first) << "mu " << c.mu;
        EXPECT_EQ(at.element.second, rope.elements()[at.index].second) << "mu " << c.mu;
    }
    // Uneven elements: the first now holds 5 of the 14.75 units, so a quarter of the way is inside it.
    rope.mutableElements()[0].restLength = 5.0f;
    rope.RecalculateRestLength();
    EXPECT_EQ(rope.ElementAt(0.25f).index, 0u);
    EXPECT_EQ(rope.ElementAt(0.35f).index, 1u);
}

TEST(Rope, RestDataAndConstraintsFollowEditedElements) {
    World world;
    // Hanging from the start only, 4 units long.
    Hose h = MakeHose(world, {.start = {0, 6, 0}, .end = {0, 2, 0}, .resolution = 0.25f});
    h.rope->endAttachment = nullptr;
    Seconds(world, 3.0f);
    const int tip = h.rope->lastParticle();
    ASSERT_NEAR(h.rope->ParticleWorldPosition(tip).y, 2.0f, 0.02f);

    for (auto& e : h.rope->mutableElements()) e.restLength *= 0.5f;
    EXPECT_NEAR(h.rope->RecalculateRestLength(), 2.0f, 1e-5f);
    h.rope->RecalculateRestPositions();
    EXPECT_NEAR(h.rope->restPosition(tip).x, 2.0f, 1e-5f);
    EXPECT_EQ(h.rope->restPosition(h.rope->firstParticle()), glm::vec3(0.0f));
    // The solver still works from the old constraints until they are rebuilt.
    Seconds(world, 1.0f);
    EXPECT_NEAR(h.rope->ParticleWorldPosition(tip).y, 2.0f, 0.02f);
    h.rope->RebuildConstraints();
    Seconds(world, 3.0f);
    EXPECT_NEAR(h.rope->ParticleWorldPosition(tip).y, 4.0f, 0.02f);
    EXPECT_NEAR(h.rope->CurrentLength(), 2.0f, 0.01f);
}

TEST(Rope, SolverIndicesMapBothWaysAcrossRopes) {
    World world;
    Hose h = MakeHose(world);
    SceneObject& second = world.CreateObject("SecondHose", h.rig);
    Rope& other = second.AddComponent<Rope>();
    other.initialLength = 3.0f;
    second.transform().SetPosition({0, 3, 5});
    world.Spawn(second);

    ASSERT_EQ(h.solver->ropes().size(), 2u);
    EXPECT_EQ(h.solver->particleCount(), h.rope->particleCapacity() + other.particleCapacity());
    EXPECT_EQ(other.solverIndex(0), static_cast<int>(h.rope->particleCapacity()));
    for (Rope* r : {h.rope, &other})
        for (int i = 0; i < static_cast<int>(r->particleCapacity()); ++i) {
            const int si = r->solverIndex(i);
            const RopeParticleOwner owner = h.solver->OwnerOf(si);
            ASSERT_EQ(owner.rope, r);
            ASSERT_EQ(owner.actorIndex, i);
            ASSERT_EQ(h.solver->positions()[si], r->ParticleWorldPosition(i));
        }
    EXPECT_EQ(h.rope->solverIndex(-1), -1);
    EXPECT_EQ(h.rope->solverIndex(static_cast<int>(h.rope->particleCapacity())), -1);
    EXPECT_EQ(h.solver->OwnerOf(static_cast<int>(h.solver->particleCount())).rope, nullptr);

    // Removing the first rope moves the second one's block down; its mapping and simulation follow.
    world.DestroyImmediate(*h.object);
    ASSERT_EQ(h.solver->ropes().size(), 1u);
    EXPECT_EQ(other.solverIndex(0), 0);
    EXPECT_EQ(h.solver->OwnerOf(0).rope, &other);
    const glm::vec3 before = other.ParticleWorldPosition(other.lastParticle());
    Seconds(world, 0.5f);
    EXPECT_LT(other.ParticleWorldPosition(other.lastParticle()).y, before.y);  // free end falls
}

TEST(Rope, ParticleUtilities) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 2, 0}, .end = {5, 2, 0}});
    Rope& rope = *h.rope;
    Seconds(world, 0.2f);  // something moving, so copies and teleports have velocity to handle
    const int a = rope.elements()[3].second;
    const int b = rope.elements()[8].second;
    ASSERT_GT(glm::length(rope.ParticleVelocity(a)), 0.0f);

    EXPECT_TRUE(rope.CopyParticle(a, b));
    EXPECT_EQ(rope.ParticleWorldPosition(b), rope.ParticleWorldPosition(a));
    EXPECT_EQ(rope.ParticleVelocity(b), rope.ParticleVelocity(a));
    EXPECT_EQ(h.solver->prevPositions()[rope.solverIndex(b)], h.solver->prevPositions()[rope.solverIndex(a)]);

    EXPECT_TRUE(rope.TeleportParticle(a, {1, 7, 3}));
    EXPECT_EQ(rope.ParticleWorldPosition(a), glm::vec3(1, 7, 3));
    EXPECT_EQ(h.solver->prevPositions()[rope.solverIndex(a)], glm::vec3(1, 7, 3));
    EXPECT_EQ(rope.ParticleVelocity(a), glm::vec3(0.0f));

    // A pool particle outside the chain: simulated only while active.
    const int spare = static_cast<int>(rope.particleCapacity()) - 1;
    ASSERT_FALSE(rope.IsParticleActive(spare));
    rope.TeleportParticle(spare, {20, 5, 0});
    Seconds(world, 0.2f);
    EXPECT_EQ(rope.ParticleWorldPosition(spare), glm::vec3(20, 5, 0));
    const std::size_t count = rope.activeParticleCount();
    EXPECT_TRUE(rope.ActivateParticle(spare));
    EXPECT_FALSE(rope.ActivateParticle(spare));
    EXPECT_EQ(rope.activeParticleCount(), count + 1);
    Seconds(world, 0.2f);
    const glm::vec3 fallen = rope.ParticleWorldPosition(spare);
    EXPECT_LT(fallen.y, 5.0f);
    EXPECT_TRUE(rope.DeactivateParticle(spare));
    EXPECT_FALSE(rope.DeactivateParticle(spare));
    EXPECT_EQ(rope.activeParticleCount(), count);
    Seconds(world, 0.2f);
    EXPECT_EQ(rope.ParticleWorldPosition(spare), fallen);

    const int outside = static_cast<int>(rope.particleCapacity());
    EXPECT_FALSE(rope.TeleportParticle(outside, {0, 0, 0}));
    EXPECT_FALSE(rope.CopyParticle(-1, a));
    EXPECT_FALSE(rope.ActivateParticle(outside));
    EXPECT_FALSE(rope.IsParticleActive(-3));
}

TEST(Rope, WithoutASolverLogsAndStaysEmpty) {
    Log::Clear();
    World world;
    SceneObject& o = world.CreateObject("LooseHose");
    Rope& rope = o.AddComponent<Rope>();
    RopeCursor& cursor = o.AddComponent<RopeCursor>();
    world.Spawn(o);
    EXPECT_TRUE(Log::Contains(LogLevel::Error,
                              "Rope 'LooseHose' has no RopeSolver on its object or a parent; it will not move"));
    EXPECT_FALSE(rope.built());
    EXPECT_EQ(rope.CurrentLength(), 0.0f);
    EXPECT_EQ(rope.ElementAt(0.5f).index, 0u);
    cursor.ChangeLength(5.0f);
    EXPECT_EQ(rope.restLength(), 0.0f);
    Frames(world, 3);
}

TEST(RopeFixedUpdater, WithoutASolverLogsAnError) {
    Log::Clear();
    World world;
    SceneObject& o = world.CreateObject("Rig");
    o.AddComponent<RopeFixedUpdater>();
    world.Spawn(o);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "RopeFixedUpdater on 'Rig' has no RopeSolver on its object"));
    Frames(world, 3);  // steps without a solver are harmless
}

}  // namespace
}  // namespace engine
