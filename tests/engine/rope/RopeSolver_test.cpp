#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RopeTestKit.hpp"

namespace engine {
namespace {

using namespace rope_test;

TEST(RopeSolver, PinnedEndsFollowTheirTransformsEveryStep) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {6, 1, 0}, .length = 8.0f});
    for (int f = 0; f < 140; ++f) {
        const float a = static_cast<float>(f) * 0.05f;
        h.back->transform().SetWorldPosition({std::sin(a), 1.0f + 0.5f * std::cos(a), 0.0f});
        h.station->transform().SetWorldPosition({6.0f + std::cos(a), 1.0f, std::sin(a)});
        const auto steps = h.solver->stepCount();
        world.Frame(kFrame);
        if (h.solver->stepCount() == steps) continue;  // no physics step this frame
        ASSERT_EQ(h.rope->ParticleWorldPosition(h.rope->firstParticle()), h.back->transform().worldPosition()) << f;
        ASSERT_EQ(h.rope->ParticleWorldPosition(h.rope->lastParticle()), h.station->transform().worldPosition()) << f;
    }
    EXPECT_EQ(h.solver->stepCount(), 100u);  // 2 s of 0.02 s steps
}

TEST(RopeSolver, HoseDroppedOnTheGroundSettlesAndStopsMoving) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {10, 1, 0}, .length = 14.0f});
    Seconds(world, 0.5f);
    ASSERT_GT(MaxSpeed(*h.rope), 1.0f);  // it is falling
    Seconds(world, 7.5f);
    const auto settled = Chain(*h.rope);
    Seconds(world, 2.0f);
    const auto later = Chain(*h.rope);
    EXPECT_LT(MaxDisplacement(settled, later), 1e-4f);
    EXPECT_LT(MaxSpeed(*h.rope), 0.03f);
    EXPECT_GE(MinHeight(later), h.rope->thickness - 1e-5f);
    EXPECT_NEAR(h.rope->CurrentLength(), h.rope->restLength(), 0.01f);
}

TEST(RopeSolver, StaysStableWhenPulledToSixtyUnits) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 0.8f, 0}, .end = {5, 0.8f, 0}, .length = 6.0f});
    MakeField(world, 40, 0.5f, 0.2f, 0.03f, {-2, 0, -10});
    Seconds(world, 1.0f);
    const int frames = 4 * 70;
    for (int f = 0; f <= frames; ++f) {
        const float x = 5.0f + 55.0f * static_cast<float>(f) / frames;
        h.station->transform().SetWorldPosition({x, 0.8f, 0});
        h.cursor->ChangeLength(std::max(h.rope->restLength(), x * 1.05f + 1.0f));
        world.Frame(kFrame);
        const auto chain = Chain(*h.rope);
        ASSERT_TRUE(AllFinite(chain)) << "frame " << f;
        ASSERT_LT(h.rope->CurrentLength(), h.rope->restLength() * 1.05f) << "frame " << f;
        ASSERT_GE(MinHeight(chain), h.rope->thickness - 1e-5f) << "frame " << f;
        for (const glm::vec3& p : chain)
            ASSERT_TRUE(p.x > -5.0f && p.x < 65.0f && std::abs(p.z) < 20.0f && p.y < 3.0f) << "frame " << f;
    }
    EXPECT_GT(h.rope->restLength(), 63.0f);
    EXPECT_GE(h.rope->activeParticleCount(), 210u);
    Seconds(world, 8.0f);
    EXPECT_LT(MaxSpeed(*h.rope), 0.05f);
    EXPECT_LT(h.rope->CurrentLength(), h.rope->restLength() * 1.002f);
}

TEST(RopeSolver, SurvivesAnEndJumpingSeveralUnitsInOneFrame) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 0.5f, 0}, .end = {8, 0.5f, 0}, .length = 10.0f});
    Seconds(world, 3.0f);
    h.station->transform().SetWorldPosition({8, 0.5f, 4});  // four units sideways at once
    for (int f = 0; f < 70; ++f) {
        world.Frame(kFrame);
        const auto chain = Chain(*h.rope);
        ASSERT_TRUE(AllFinite(chain)) << "frame " << f;
        ASSERT_LE(MaxSpeed(*h.rope), h.solver->maxSpeed * 1.001f) << "frame " << f;
        // Not flung: nothing leaves the reach of the rope from its start.
        for (const glm::vec3& p : chain) ASSERT_LT(glm::distance(p, glm::vec3(0, 0.5f, 0)), 10.5f) << "frame " << f;
    }
    Seconds(world, 6.0f);
    EXPECT_LT(MaxSpeed(*h.rope), 0.05f);
    EXPECT_NEAR(h.rope->CurrentLength(), h.rope->restLength(), 0.02f);
    EXPECT_EQ(h.rope->ParticleWorldPosition(h.rope->lastParticle()), glm::vec3(8, 0.5f, 4));
}

// Short ropes, from one element up: let go at one end, each swings down and comes to rest hanging
// straight from its pin at its rest length. So every free particle took part in every substep whatever
// the chain's length, and a swing is not stopped at its top, where a particle moves little over a step
// without being at rest. The sleep threshold is finer than the hose's, which may stop the last few
// degrees of a short pendulum's swing.
TEST(RopeSolver, ShortRopesLetGoAtOneEndHangStraightDown) {
    for (int elements = 1; elements <= 7; ++elements) {
        SCOPED_TRACE(elements);
        World world;
        const float length = 0.3f * static_cast<float>(elements);
        Hose h = MakeHose(world, {.start = {0, 5, 0}, .end = {length, 5, 0}, .length = length});
        ASSERT_EQ(h.rope->elements().size(), static_cast<std::size_t>(elements));
        h.rope->endAttachment = {};
        h.solver->sleepSpeed = 0.002f;
        Seconds(world, 20.0f);
        const auto chain = Chain(*h.rope);
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_NEAR(chain[i].x, 0.0f, 0.025f) << "particle " << i;
            EXPECT_NEAR(chain[i].z, 0.0f, 0.025f) << "particle " << i;
            EXPECT_NEAR(chain[i].y, 5.0f - 0.3f * static_cast<float>(i), 0.01f) << "particle " << i;
        }
        EXPECT_LT(MaxSpeed(*h.rope), 0.03f);
    }
}

TEST(RopeSolver, DisabledUpdaterFreezesTheRopeExactly) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 2, 0}, .end = {6, 2, 0}, .length = 8.0f});
    Seconds(world, 0.3f);  // mid-swing
    ASSERT_GT(MaxSpeed(*h.rope), 0.5f);
    h.updater->SetEnabled(false);
    const auto frozen = Chain(*h.rope);
    const auto steps = h.solver->stepCount();
    h.station->transform().SetWorldPosition({3, 5, 3});
    Seconds(world, 1.0f);
    EXPECT_EQ(h.solver->stepCount(), steps);
    const auto still = Chain(*h.rope);
    ASSERT_EQ(still.size(), frozen.size());
    for (std::size_t i = 0; i < still.size(); ++i) EXPECT_EQ(still[i], frozen[i]) << "particle " << i;

    h.updater->SetEnabled(true);
    Frames(world, 2);
    EXPECT_EQ(h.rope->ParticleWorldPosition(h.rope->lastParticle()), glm::vec3(3, 5, 3));
}

TEST(RopeSolver, DestroyingTheRigOrItsPartsMidRunIsSafe) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {6, 1, 0}, .length = 8.0f});
    SceneObject& spare = world.CreateObject("SpareRig");
    spare.AddComponent<RopeSolver>();
    auto& spareUpdater = spare.AddComponent<RopeFixedUpdater>();
    world.Spawn(spare);
    Seconds(world, 0.2f);
    // The updater goes first (its slot is closed after the step), then the whole rig, hose and all.
    world.Destroy(spareUpdater);
    Seconds(world, 0.2f);
    const auto steps = h.solver->stepCount();
    world.Destroy(*h.rig);
    Seconds(world, 0.5f);
    EXPECT_EQ(world.FindByName("Hose"), nullptr);
    EXPECT_GT(steps, 0u);
    // A new hose in the same world steps as the first one did.
    Hose again = MakeHose(world, {.start = {0, 1, 0}, .end = {6, 1, 0}, .length = 8.0f});
    Seconds(world, 0.2f);
    EXPECT_EQ(again.solver->stepCount(), 10u);
}

TEST(RopeSolver, SameSceneTwiceGivesIdenticalParticles) {
    auto run = [] {
        World world;
        Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {4, 1, 0}, .length = 6.0f});
        MakeField(world, 12, 0.5f, 0.2f, 0.03f, {-1, 0, -3});
        for (int f = 0; f < 200; ++f) {
            h.station->transform().SetWorldPosition(
                {4.0f + 0.03f * static_cast<float>(f), 1.0f, std::sin(static_cast<float>(f) * 0.1f)});
            h.cursor->ChangeLength(6.0f + 0.02f * static_cast<float>(f));
            world.Frame(kFrame);
        }
        return Chain(*h.rope);
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "particle " << i;
}

TEST(RopeSolver, NeverGoesBelowTheGround) {
    struct Case {
        float ground;
        bool enabled;
    };
    for (const Case c : {Case{0.0f, true}, Case{-1.0f, true}, Case{0.0f, false}}) {
        World world;
        Hose h = MakeHose(world, {.start = {0, 3, 0}, .end = {5, 3, 0}, .length = 12.0f, .configure = [&](Rope& r) {
                                      r.groundHeight = c.ground;
                                      r.groundEnabled = c.enabled;
                                  }});
        float lowest = 1e9f;
        for (int f = 0; f < 210; ++f) {
            world.Frame(kFrame);
            lowest = std::min(lowest, MinHeight(Chain(*h.rope)));
        }
        if (c.enabled)
            EXPECT_NEAR(lowest, c.ground + h.rope->thickness, 1e-5f) << "ground " << c.ground;
        else
            EXPECT_LT(lowest, -1.0f);  // without a ground the slack hangs below the pins freely
    }
}

// The sharpest turn between consecutive elements.
float SharpestTurn(const std::vector<glm::vec3>& chain) {
    float sharpest = 0.0f;
    for (std::size_t i = 2; i < chain.size(); ++i) {
        const glm::vec3 a = glm::normalize(chain[i - 1] - chain[i - 2]);
        const glm::vec3 b = glm::normalize(chain[i] - chain[i - 1]);
        sharpest = std::max(sharpest, std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    }
    return sharpest;
}

TEST(RopeSolver, BendingStiffnessRoundsTheHangingLoop) {
    // Three units hanging between pins one unit apart: a limp rope folds sharply at the bottom.
    auto sharpest = [](bool bending) {
        World world;
        Hose h =
            MakeHose(world,
                     {.start = {0, 3, 0}, .end = {1, 3, 0}, .length = 3.0f, .resolution = 0.1f, .configure = [&](Rope& r) {
                          r.bendingEnabled = bending;
                      }});
        Seconds(world, 4.0f);
        EXPECT_NEAR(h.rope->CurrentLength(), 3.0f, 0.03f) << "bending " << bending;
        return SharpestTurn(Chain(*h.rope));
    };
    const float limp = sharpest(false);
    const float stiff = sharpest(true);
    EXPECT_GT(limp, 0.6f);
    EXPECT_LT(stiff, limp * 0.5f);
}

TEST(RopeSolver, StepDoesNotAllocateInSteadyState) {
    if (!AllocationCount::kAvailable) GTEST_SKIP() << "allocations are counted in the address-sanitizer build";
    World world;
    Hose h = MakeHose(world, {.start = {0, 0.5f, 0}, .end = {9, 0.5f, 0}, .length = 12.0f});
    MakeField(world, 40, 0.5f, 0.2f, 0.03f, {-1, 0, -10});
    Seconds(world, 1.0f);
    AllocationCount count;
    for (int i = 0; i < 50; ++i) {
        h.station->transform().SetWorldPosition({9.0f, 0.5f, 0.02f * static_cast<float>(i)});
        h.cursor->ChangeLength(12.0f + 0.01f * static_cast<float>(i));
        h.solver->Step(0.02f);
    }
    EXPECT_EQ(count.count(), 0);
}

// A hose lying on the sand as the game leaves it: over ten seconds of play it stays put.
TEST(RopeSolver, AHoseLyingOnAFieldOfCellsMovesLessThanAMillimetreInTenSeconds) {
    World world;
    MakeField(world, 40, 0.5f, 0.2f, 0.03f);
    Hose h = MakeHose(world, {.start = {2, 0.5f, 3}, .end = {16, 0.5f, 9}, .length = 20.0f});
    Seconds(world, 4.0f);
    const auto settled = Chain(*h.rope);
    Seconds(world, 10.0f);
    EXPECT_LT(MaxDisplacement(settled, Chain(*h.rope)), 1e-3f);
    EXPECT_TRUE(AllFinite(Chain(*h.rope)));
}

// A step that moved nothing is not run again until something it reads changes; when it would have
// run, it moves nothing either.
TEST(RopeSolver, ARestingHoseSkipsItsStepsUntilSomethingItReadsChanges) {
    World world;
    Field field = MakeField(world, 20, 0.5f, 0.2f, 0.03f);
    Hose h = MakeHose(world, {.start = {1, 0.5f, 2}, .end = {8, 0.5f, 2}, .length = 9.0f});
    Seconds(world, 6.0f);
    const auto resting = h.solver->restingSteps();
    Seconds(world, 1.0f);
    ASSERT_EQ(h.solver->restingSteps(), resting + 50) << "every step of the second skipped";
    const auto still = Chain(*h.rope);
    const auto version = h.rope->version();

    // Made to step (teleporting a particle onto itself changes nothing but the rope's version): the
    // step leaves every particle exactly where it was.
    h.rope->TeleportParticle(h.rope->firstParticle() + 3, h.rope->ParticleWorldPosition(h.rope->firstParticle() + 3));
    world.Frame(0.02f);
    EXPECT_EQ(Chain(*h.rope), still);
    Seconds(world, 0.5f);
    EXPECT_EQ(Chain(*h.rope), still);
    EXPECT_EQ(h.rope->version(), version + 1) << "nothing moved since the teleport";

    // Each of these wakes it.
    struct Wake {
        const char* what;
        std::function<void()> change;
    };
    const Wake wakes[] = {
        {"station moved",
         [&] {
             h.station->transform().SetWorldPosition({8.0f, 0.5f, 3.0f});
         }},
        {"colliders raised",
         [&] {
             field.root->transform().SetWorldPosition({0.0f, 0.05f, 0.0f});
         }},
        {"thicker", [&] { h.rope->thickness = 0.2f; }},
        {"gravity",
         [&] {
             h.rope->gravity = {0.0f, -9.81f, 20.0f};
         }},
        {"shorter", [&] { h.cursor->ChangeLength(h.rope->restLength() - 1.0f); }},
    };
    for (const Wake& w : wakes) {
        Seconds(world, 6.0f);
        const auto before = Chain(*h.rope);
        const auto skipped = h.solver->restingSteps();
        w.change();
        world.Frame(0.02f);
        EXPECT_EQ(h.solver->restingSteps(), skipped) << w.what;
        Seconds(world, 1.0f);
        EXPECT_GT(MaxDisplacement(before, Chain(*h.rope)), 1e-4f) << w.what;
    }
}
}  // namespace
}  // namespace engine
