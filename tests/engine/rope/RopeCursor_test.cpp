/*
 * Checks how a rope gains and loses material when the cursor on it is given a new rest length. The
 * tests build a hose in a fresh World, place the cursor where its place matters, call
 * ChangeLength, then read back the rope's rest length, elements and particles. Some switch the
 * updater off, so that only the cursor can alter the rope; others run frames to see that the
 * solver copes with the edited chain. The rest cover the edges: repeated equal targets,
 * allocation, a full particle pool and a rebuild under the cursor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RopeTestKit.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

using namespace rope_test;

// Distance from p to the segment a-b.
float OffSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    // The points a and b must differ: a zero-length segment would divide 0 by 0 below.
    const glm::vec3 ab = b - a;
    // The clamp keeps the nearest point between a and b, so a p beyond an end is measured to that
    // end and not to the infinite line.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::distance(p, a + ab * t);
}

TEST(RopeCursor, GrowingSplitsAtTheCursorWithoutMovingAnything) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {6, 1, 0}, .resolution = 0.3f});
    Seconds(world, 0.5f);  // sagging, so the chain is not a straight line
    // Stepping stops only after the sag has formed. From here on the solver cannot move particles,
    // which is what lets the positions be compared for exact equality below.
    h.updater->SetEnabled(false);
    Rope& rope = *h.rope;
    const auto before = ChainParticles(rope);
    std::vector<glm::vec3> kept;
    for (int p : before) kept.push_back(rope.ParticleWorldPosition(p));
    const float target = rope.restLength() + 1.0f;

    h.cursor->SetCursorPlace(0.5f);
    h.cursor->ChangeLength(target);

    EXPECT_NEAR(rope.restLength(), target, 1e-5f);
    // The cursor element's 0.3 + 1.0 makes four new full elements and keeps a 0.1 remainder.
    EXPECT_EQ(rope.elements().size(), before.size() - 1 + 4);
    // An open chain has one particle more than it has elements, so a split must add both together.
    EXPECT_EQ(rope.activeParticleCount(), rope.elements().size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(rope.ParticleWorldPosition(before[i]), kept[i]) << "particle " << before[i] << " moved";
    // The chain is read again because the new particles sit between old ones. The loop skips
    // particles that were there before, and the two ends, which are checked separately.
    const auto after = ChainParticles(rope);
    for (std::size_t i = 1; i + 1 < after.size(); ++i) {
        if (std::find(before.begin(), before.end(), after[i]) != before.end()) continue;
        // A new particle: it lies on the old element it was made in, near the middle of the rope.
        const glm::vec3 p = rope.ParticleWorldPosition(after[i]);
        float off = 1e9f;
        for (std::size_t k = 1; k < kept.size(); ++k) off = std::min(off, OffSegment(p, kept[k - 1], kept[k]));
        EXPECT_LT(off, 1e-5f) << "new particle " << after[i];
        // Place 0.5 on a span from x = 0 to x = 6 is x = 3; the tolerance is two elements of 0.3.
        EXPECT_NEAR(p.x, 3.0f, 0.6f);
    }
    // Elements must stay in chain order, each starting at the particle where the one before it
    // ended.
    for (std::size_t i = 1; i < rope.elements().size(); ++i)
        ASSERT_EQ(rope.elements()[i].first, rope.elements()[i - 1].second);
    for (const auto& e : rope.elements()) EXPECT_LE(e.restLength, rope.resolution + 1e-5f);
    EXPECT_EQ(ChainParticles(rope).front(), before.front());
    EXPECT_EQ(ChainParticles(rope).back(), before.back());
}

TEST(RopeCursor, ShrinkingRemovesParticlesDownToOneElement) {
    struct Case {
        float target;
        float expected;
    };
    // Targets of zero and below are clamped to the minimum rest length, so the rope keeps at least
    // one element.
    const Case cases[] = {
        {7.5f, 7.5f},
        {2.0f, 2.0f},
        {0.31f, 0.31f},
        {0.0f, RopeCursor::kMinRestLength},
        {-4.0f, RopeCursor::kMinRestLength},
    };
    for (const Case& c : cases) {
        World world;
        Hose h = MakeHose(world, {.start = {0, 0.05f, 0}, .end = {8, 0.05f, 0}, .length = 10.0f});
        const std::size_t pool = h.rope->particleCapacity();
        h.cursor->ChangeLength(c.target);
        Rope& rope = *h.rope;
        EXPECT_NEAR(rope.restLength(), c.expected, 1e-5f) << "target " << c.target;
        EXPECT_GE(rope.elements().size(), 1u) << "target " << c.target;
        // Whole elements of the build (10 / 34 each) are consumed; the cursor element keeps the remainder.
        EXPECT_EQ(rope.elements().size(), static_cast<std::size_t>(std::max(1.0f, std::ceil(c.expected / (10.0f / 34.0f)))))
            << "target " << c.target;
        EXPECT_EQ(rope.activeParticleCount(), rope.elements().size() + 1) << "target " << c.target;
        std::size_t active = 0;
        // Counting the flags over the whole pool shows up a removed particle that is still marked
        // active, which the rope's own counter would not reveal.
        for (int i = 0; i < static_cast<int>(pool); ++i) active += rope.IsParticleActive(i) ? 1u : 0u;
        EXPECT_EQ(active, rope.activeParticleCount()) << "target " << c.target;
        // Still pinned at both ends, and the pins still hold after a step.
        Frames(world, 2);
        // The pins are 8 units apart, further than any of these rest lengths, so the ends have to
        // hold even while the elements between them are overstretched.
        EXPECT_EQ(rope.ParticleWorldPosition(rope.firstParticle()), glm::vec3(0, 0.05f, 0)) << "target " << c.target;
        EXPECT_EQ(rope.ParticleWorldPosition(rope.lastParticle()), glm::vec3(8, 0.05f, 0)) << "target " << c.target;
    }
}

TEST(RopeCursor, CursorPositionChoosesWhereMaterialAppears) {
    struct Case {
        float mu;
        float nearX;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.5f, 5.0f}, Case{1.0f, 10.0f}}) {
        World world;
        Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {10, 1, 0}, .resolution = 0.5f});
        h.updater->SetEnabled(false);
        const std::size_t original = h.rope->activeParticleCount();
        h.cursor->SetCursorPlace(c.mu);
        h.cursor->ChangeLength(12.0f);
        // Particles of the original build have the lowest indices; the new ones come from the pool.
        for (int p : ChainParticles(*h.rope)) {
            if (static_cast<std::size_t>(p) >= original) {
                EXPECT_NEAR(h.rope->ParticleWorldPosition(p).x, c.nearX, 0.5f) << "mu " << c.mu;
            }
        }
        // The cursor element's 0.5 + 2.0 is exactly five elements of 0.5, so four particles are
        // added wherever the cursor is.
        EXPECT_EQ(h.rope->activeParticleCount(), original + 4) << "mu " << c.mu;
    }
}

TEST(RopeCursor, RestLengthFollowsATargetChangedEveryFrame) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 0.5f, 0}, .end = {8, 0.5f, 0}, .length = 10.0f});
    h.cursor->SetCursorPlace(0.9f);
    for (int f = 0; f < 700; ++f) {
        // The sine sweeps 1.5 either way around 10 while the small sawtooth climbs by 0.01 a frame
        // and drops 0.06 every seventh, so growing and shrinking alternate at short intervals too.
        const float target = 10.0f + 1.5f * std::sin(static_cast<float>(f) * 0.05f) + 0.01f * static_cast<float>(f % 7);
        h.cursor->ChangeLength(target);
        ASSERT_NEAR(h.rope->restLength(), target, 1e-4f) << "frame " << f;
        world.Frame(kFrame);
        const auto chain = Chain(*h.rope);
        ASSERT_TRUE(AllFinite(chain)) << "frame " << f;
        // The chain never stretches far past its rest length, nor folds away to nothing.
        ASSERT_LT(h.rope->CurrentLength(), h.rope->restLength() * 1.05f + 0.1f) << "frame " << f;
        // A chain between pins 8 units apart cannot be shorter than 8; the 0.1 is tolerance.
        ASSERT_GT(h.rope->CurrentLength(), 7.9f) << "frame " << f;
    }
    for (const auto& e : h.rope->elements()) EXPECT_LE(e.restLength, h.rope->resolution + 1e-4f);
}

TEST(RopeCursor, UnchangedLengthLeavesTheRopeUntouched) {
    World world;
    Hose h = MakeHose(world, {.length = 12.0f});
    // The length first moves away from the built 12.0, so the baselines below describe a rope the
    // cursor has already edited.
    h.cursor->ChangeLength(13.3f);
    const auto structure = h.rope->structureVersion();
    const auto version = h.rope->version();
    const auto elements = h.rope->elements().size();
    // Repeating the target must not raise either version: the solver steps a resting rope again
    // when its version changes, so a needless rise would keep it awake.
    for (int i = 0; i < 10; ++i) h.cursor->ChangeLength(13.3f);
    EXPECT_EQ(h.rope->structureVersion(), structure);
    EXPECT_EQ(h.rope->version(), version);
    EXPECT_EQ(h.rope->elements().size(), elements);
    EXPECT_NEAR(h.rope->restLength(), 13.3f, 1e-5f);
}

TEST(RopeCursor, ChangingLengthDoesNotAllocateInSteadyState) {
    if (!AllocationCount::kAvailable) GTEST_SKIP() << "allocations are counted in the address-sanitizer build";
    World world;
    Hose h = MakeHose(world, {.length = 12.0f});
    // Reaching the longest length once touches everything the pool will ever hand out.
    h.cursor->ChangeLength(40.0f);
    h.cursor->ChangeLength(12.0f);
    // Counting starts after the warm-up. The loop's targets run from 12 to 32, inside the 40
    // already reached, and no frames are run, so only the cursor's work is counted.
    AllocationCount count;
    for (int i = 0; i < 200; ++i) {
        h.cursor->ChangeLength(12.0f + 20.0f * std::abs(std::sin(static_cast<float>(i) * 0.1f)));
        // Asking for the length the rope already has covers the path with nothing to change.
        h.cursor->ChangeLength(h.rope->restLength());
    }
    EXPECT_EQ(count.count(), 0);
}

TEST(RopeCursor, FullPoolStretchesElementsAndLogsOnce) {
    // Entries left by earlier tests would upset the exact error count below.
    Log::Clear();
    World world;
    Hose h = MakeHose(world, {.start = {0, 0.05f, 0}, .end = {4, 0.05f, 0}, .resolution = 0.5f, .configure = [](Rope& r) {
                                  r.maxLength = 5.0f;
                              }});
    const std::size_t pool = h.rope->particleCapacity();
    // Both requests go past maxLength, but only one error may come of them; the rest length must
    // still reach the target.
    h.cursor->ChangeLength(10.0f);
    h.cursor->ChangeLength(11.0f);
    EXPECT_NEAR(h.rope->restLength(), 11.0f, 1e-5f);
    EXPECT_EQ(h.rope->activeParticleCount(), pool);
    float longest = 0.0f;
    for (const auto& e : h.rope->elements()) longest = std::max(longest, e.restLength);
    // With no particles left to split with, the extra length goes into existing elements, so one
    // grows past the 0.5 resolution.
    EXPECT_GT(longest, 0.5f);
    std::size_t errors = 0;
    for (const auto& e : Log::Entries()) errors += e.level == LogLevel::Error ? 1u : 0u;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(
        Log::Contains(LogLevel::Error, "RopeCursor on 'Hose': the rope's particle pool is full; raise its maxLength"));
}

TEST(RopeCursor, FindsItsElementAgainAfterARebuild) {
    World world;
    Hose h = MakeHose(world, {.start = {0, 1, 0}, .end = {10, 1, 0}, .resolution = 0.5f});
    h.updater->SetEnabled(false);
    h.cursor->SetCursorPlace(1.0f);
    h.cursor->ChangeLength(11.0f);
    // Two splits; the growing element stays the one the cursor started on.
    EXPECT_EQ(h.cursor->cursorElement(), 19u);
    EXPECT_EQ(h.rope->elements().size(), 22u);
    // The rebuilt rope has 4.0 / 0.5 = 8 elements, so the old index 19 no longer exists and the
    // cursor has to find its element from its place again.
    h.rope->initialLength = 4.0f;
    h.rope->Rebuild();
    h.cursor->ChangeLength(4.2f);
    EXPECT_NEAR(h.rope->restLength(), 4.2f, 1e-5f);
    EXPECT_EQ(h.cursor->cursorElement(), 7u);  // the last of the rebuilt eight, now split once
    EXPECT_EQ(h.rope->elements().size(), 9u);
}

}  // namespace
}  // namespace engine
