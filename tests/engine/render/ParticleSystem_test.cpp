/*
 * Steps particle systems through a test world and compares particle counts, positions, velocities
 * and drawn looks with values worked out by hand. A typical test adds a system with AddSystem,
 * adjusts its fields, spawns its scene object, then runs frames or calls Emit and reads the
 * particles back. The helper's defaults remove chance and expiry, so a test turns on just the
 * behaviour it measures. Expected counts depend on the frame length, the emission rate and the
 * lifetime together, so changing one of them means working out the others again.
 */
#include "engine/render/ParticleSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/render/ParticleSimulator.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using engine::Particle;
using engine::ParticleShape;
using engine::ParticleSystem;

// Frames of 1/64 s add up exactly in floats, so times like 0.25 s fall on frame boundaries.
constexpr float kDt = 1.0f / 64.0f;

// A system that emits only when told to: no rate, long-lived particles, all born at the emitter's
// centre moving along +z at `speed`.
ParticleSystem& AddSystem(engine::World& world, const char* name, engine::SceneObject* parent = nullptr,
                          float speed = 0.0f) {
    // The object is created but not spawned here, so a caller can still change fields or parents
    // before the system starts. The caller spawns it through ps.sceneObject().
    engine::SceneObject& o = world.CreateObject(name, parent);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.emitRate = 0.0f;
    // Far longer than the time these tests run, so unless a test shortens it, particle counts do
    // not drop through age.
    ps.lifetime = 100.0f;
    ps.startSpeed = speed;
    ps.shape = ParticleShape::Cone;
    // Zero radius and zero angle collapse the cone to a point with a single direction, which lets
    // tests predict positions exactly from speed and age.
    ps.shapeRadius = 0.0f;
    ps.shapeAngle = 0.0f;
    return ps;
}

std::vector<Particle> Live(const ParticleSystem& ps) {
    std::vector<Particle> out;
    ps.GetParticles(out);
    return out;
}

// A burst belongs to the frame whose start is at or before its time and whose end is after it.
// With 1/64 s frames, 0.25 s is the end of frame 16 and the start of frame 17, so frame 17 fires
// it.
TEST(ParticleSystemTest, BurstFiresOncePerCycleOnTheFrameThatPassesItsTime) {
    testkit::TestWorld t(1, kDt);
    auto& ps = AddSystem(t.world, "Dust", nullptr, 2.0f);
    ps.duration = 1.0f;
    ps.bursts = {{0.25f, 7}};
    t.world.Spawn(ps.sceneObject());

    t.Frames(16);  // up to 0.25 s: the burst's time is the end of this frame, not inside it
    EXPECT_EQ(ps.particleCount(), 0);
    t.Frames(1);
    ASSERT_EQ(ps.particleCount(), 7);
    // Born at 0.25 s, they have lived the rest of that frame.
    for (const Particle& p : Live(ps)) EXPECT_NEAR(p.position.z, 2.0f * kDt, 1e-6f);

    // The game changes burst 0's count; the next cycle's burst uses it.
    ps.bursts[0].count = 3;
    // 17 + 63 = 80 frames make 1.25 s, again the very end of a frame, so the count has not moved
    // yet. Frame 81 adds the changed burst of 3 to the 7 still alive, giving 10.
    t.Frames(63);  // to 1.25 s, where the second cycle reaches the burst
    EXPECT_EQ(ps.particleCount(), 7);
    t.Frames(1);
    EXPECT_EQ(ps.particleCount(), 10);
}

// Most of these rates give a fraction of a birth per frame, and that fraction has to carry over to
// the next. At 10/s and 1/64 s frames a frame is worth 0.15625 births; rounding each frame
// separately would emit nothing, while carrying gives 20 in 2 s.
TEST(ParticleSystemTest, RateEmitsItsCountWhateverTheFrameLength) {
    struct Case {
        float rate;
        float frameTime;
    };
    for (const Case c : {Case{10.0f, kDt}, Case{24.0f, 1.0f / 16.0f}, Case{10.0f, 1.0f / 8.0f}, Case{3.0f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s at frames of " << c.frameTime << " s");
        testkit::TestWorld t(1, c.frameTime);
        auto& ps = AddSystem(t.world, "Stream");
        ps.emitRate = c.rate;
        t.world.Spawn(ps.sceneObject());
        t.Seconds(2.0);
        // The products are whole numbers (20, 48, 20 and 6), so the cast drops nothing and an
        // off-by-one in the carried fraction shows up.
        EXPECT_EQ(ps.particleCount(), static_cast<int>(c.rate * 2.0f));
    }
}

// The frame lasts 0.125 s and births fall at 0.025, 0.05, 0.075, 0.1 and 0.125 s. The first has
// 0.1 s left to move at speed 4 and ends at z = 0.4; the last is born at the frame's end and stays
// at 0.
TEST(ParticleSystemTest, RateBirthsAreSpreadThroughALongFrame) {
    testkit::TestWorld t(1, 1.0f / 8.0f);
    auto& ps = AddSystem(t.world, "Stream", nullptr, 4.0f);
    ps.emitRate = 40.0f;
    t.world.Spawn(ps.sceneObject());
    t.Frames(1);
    // Five births, one every 1/40 s; each has moved for what was left of the frame after it.
    std::vector<float> z;
    for (const Particle& p : Live(ps)) z.push_back(p.position.z);
    ASSERT_EQ(z.size(), 5u);
    // Sorting by distance puts the youngest birth first, so index k matches k/40 s of travel and
    // the check does not depend on the order in which particles are stored.
    std::sort(z.begin(), z.end());
    for (std::size_t k = 0; k < z.size(); ++k)
        EXPECT_NEAR(z[k], 4.0f * static_cast<float>(k) / 40.0f, 1e-5f) << "birth " << k;
}

// Emit places the particles before the first frame, so their age is a whole number of frames:
// after 8 frames, 0.125 s is spent and 0.375 s remains. These fractions are exact in floats, so
// the death frame can be pinned down to 32.
TEST(ParticleSystemTest, ParticlesEndWhenTheirLifetimeRunsOut) {
    testkit::TestWorld t(1, kDt);
    auto& ps = AddSystem(t.world, "Sparks");
    ps.lifetime = 0.5f;
    t.world.Spawn(ps.sceneObject());
    ps.Emit(10);
    t.Frames(8);
    ASSERT_EQ(ps.particleCount(), 10);
    for (const Particle& p : Live(ps)) {
        EXPECT_FLOAT_EQ(p.lifeLeft, 0.375f);
        EXPECT_FLOAT_EQ(p.lifetime, 0.5f);
    }
    t.Frames(23);  // 31/64 s
    EXPECT_EQ(ps.particleCount(), 10);
    t.Frames(1);  // 0.5 s: no time left
    EXPECT_EQ(ps.particleCount(), 0);
}

// At 64/s and 1/64 s frames there is one birth per frame, at its end, and a lifetime of 0.5 s is
// 32 frames. The particle born in frame n therefore dies in frame n + 32, which gives every count
// below.
TEST(ParticleSystemTest, StopEndsEmissionAndLetsParticlesLiveClearRemovesThemAndKeepsPlaying) {
    testkit::TestWorld t(1, kDt);
    auto& stopped = AddSystem(t.world, "Stopped");
    auto& cleared = AddSystem(t.world, "Cleared");
    for (ParticleSystem* ps : {&stopped, &cleared}) {
        ps->emitRate = 64.0f;
        ps->lifetime = 0.5f;
        t.world.Spawn(ps->sceneObject());
    }
    t.Frames(16);
    ASSERT_EQ(stopped.particleCount(), 16);
    ASSERT_EQ(cleared.particleCount(), 16);

    stopped.Stop();
    cleared.Clear();
    EXPECT_FALSE(stopped.isPlaying());
    EXPECT_EQ(stopped.particleCount(), 16);
    EXPECT_TRUE(cleared.isPlaying());
    EXPECT_EQ(cleared.particleCount(), 0);

    t.Frames(1);
    EXPECT_EQ(stopped.particleCount(), 16) << "no births, and none old enough to die";
    EXPECT_EQ(cleared.particleCount(), 1);
    // This brings the total to 33 frames, when the particle from frame 1 dies. The cleared system
    // has one birth from frame 17 and 16 more since, and none of those has aged out.
    t.Frames(16);  // the oldest of the stopped system's particles reaches 0.5 s
    EXPECT_EQ(stopped.particleCount(), 15);
    EXPECT_EQ(cleared.particleCount(), 17);
    // Frame 48 is 32 frames after the last birth before Stop, in frame 16, so the stopped system
    // is now empty.
    t.Frames(15);  // and the youngest
    EXPECT_EQ(stopped.particleCount(), 0);
    EXPECT_FALSE(stopped.isPlaying());
}

// Play, Stop and Clear reach the whole subtree by default, and passing false limits Stop and Clear
// to the system itself. The three-level chain shows that the call goes past direct children.
TEST(ParticleSystemTest, ChildSystemsPlayStopAndClearWithTheParentWhenAsked) {
    testkit::TestWorld t(1, kDt);
    auto& root = AddSystem(t.world, "Effect");
    auto& child = AddSystem(t.world, "Sparks", &root.sceneObject());
    auto& grandchild = AddSystem(t.world, "Smoke", &child.sceneObject());
    // This has to come before Spawn, so that the grandchild is already inactive when the tree
    // starts and does not begin playing by itself.
    grandchild.sceneObject().SwitchOn(false);
    t.world.Spawn(root.sceneObject());
    const std::vector<ParticleSystem*> all = {&root, &child, &grandchild};
    auto playing = [&] {
        std::vector<bool> out;
        for (ParticleSystem* ps : all) out.push_back(ps->isPlaying());
        return out;
    };
    auto counts = [&] {
        std::vector<int> out;
        for (ParticleSystem* ps : all) out.push_back(ps->particleCount());
        return out;
    };
    // The inactive one was never created, so it only plays when its parent asks.
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, false}));

    root.Stop(false);
    EXPECT_EQ(playing(), (std::vector<bool>{false, true, false}));
    root.Play();
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
    root.Stop();
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));

    // All three systems are stopped at this point, and Emit still adds particles to them: a direct
    // call does not need the system to be playing.
    for (ParticleSystem* ps : all) ps->Emit(5);
    root.Clear(false);
    EXPECT_EQ(counts(), (std::vector<int>{0, 5, 5}));
    root.Clear();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));
}

// GetParticles fills a buffer the game may edit, and SetParticles replaces the system's particles
// with it. On the way in, particles with no life left are dropped and the list is cut to
// particleLimit.
TEST(ParticleSystemTest, GameCodeMovesAndKillsParticlesThroughGetAndSet) {
    testkit::TestWorld t(1, kDt);
    auto& ps = AddSystem(t.world, "Dust");
    ps.particleLimit = 8;
    t.world.Spawn(ps.sceneObject());
    ps.Emit(20);
    ASSERT_EQ(ps.particleCount(), 8) << "emission past particleLimit is dropped";

    std::vector<Particle> buffer;
    ASSERT_EQ(ps.GetParticles(buffer), 8);
    // Pull every particle to the nozzle, sent along +x, and kill the third.
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // The index stored in z marks each particle. Velocity has no z part and gravity is left
        // alone, so the marks survive the frame and show which particles were kept and in what
        // order.
        buffer[i].position = {3.0f, 1.0f, static_cast<float>(i)};
        buffer[i].velocity = {1.0f, 0.0f, 0.0f};
    }
    buffer[2].lifeLeft = 0.0f;
    ps.SetParticles(buffer);
    ASSERT_EQ(ps.particleCount(), 7);

    t.Frames(1);
    const std::vector<Particle> after = Live(ps);
    ASSERT_EQ(after.size(), 7u);
    std::vector<float> order;
    for (const Particle& p : after) {
        EXPECT_NEAR(p.position.x, 3.0f + kDt, 1e-6f);
        order.push_back(p.position.z);
    }
    EXPECT_EQ(order, (std::vector<float>{0, 1, 3, 4, 5, 6, 7})) << "the living keep their order";

    // buffer[0] still has life left, so the twelve copies can be reduced to 8 by the limit alone.
    std::vector<Particle> many(12, buffer[0]);
    ps.SetParticles(many);
    EXPECT_EQ(ps.particleCount(), 8);
}

// Runs a system whose direction, lifetime, speed and size vary by chance, so that a change in the
// random draws shows up in the result. 30 frames at 100/s give 46 births, and the run of about
// 0.47 s is shorter than the shortest lifetime of 1 s, so none has died.
std::vector<Particle> RunSphere(std::uint64_t seed) {
    testkit::TestWorld t(seed, kDt);
    auto& ps = AddSystem(t.world, "Burst");
    ps.shape = ParticleShape::Sphere;
    ps.emitRate = 100.0f;
    ps.lifetime = {1.0f, 2.0f};
    ps.startSpeed = {1.0f, 3.0f};
    ps.startSize = {0.5f, 1.0f};
    ps.gravityScale = 0.5f;
    t.world.Spawn(ps.sceneObject());
    t.Frames(30);
    return Live(ps);
}

// Compares floats exactly and in order, without a tolerance, because a repeated run should make
// the same draws and the same arithmetic. Colour and total lifetime are not compared.
bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || a[i].size != b[i].size ||
            a[i].lifeLeft != b[i].lifeLeft)
            return false;
    return true;
}

// The size check keeps two empty lists from passing as equal, and the run with seed 6 shows that
// the seed really influences the particles.
TEST(ParticleSystemTest, ASeedGivesTheSameParticlesEveryRun) {
    const std::vector<Particle> first = RunSphere(5);
    ASSERT_GT(first.size(), 40u);
    EXPECT_TRUE(Same(first, RunSphere(5)));
    EXPECT_FALSE(Same(first, RunSphere(6)));
}

// With useAutoRandomSeed off, Play starts again from randomSeed. The old particles must be cleared
// first, or the second list would hold both bursts; the burst at time 0 fires in the first frame
// after each Play.
TEST(ParticleSystemTest, AFixedRandomSeedRepeatsTheEffectOnEveryPlay) {
    testkit::TestWorld t(1, kDt);
    auto& ps = AddSystem(t.world, "Puff", nullptr, 1.0f);
    ps.shape = ParticleShape::Sphere;
    ps.useAutoRandomSeed = false;
    ps.randomSeed = 42;
    ps.bursts = {{0.0f, 12}};
    t.world.Spawn(ps.sceneObject());
    t.Frames(1);
    const std::vector<Particle> first = Live(ps);
    ps.Stop();
    ps.Clear();
    t.world.random().NextU32();  // other draws from the world's source do not matter
    ps.Play();
    t.Frames(1);
    ASSERT_EQ(first.size(), 12u);
    EXPECT_TRUE(Same(first, Live(ps)));
}

// Each shape is read straight after Emit, with no frame run, so positions are the birth positions
// and velocities the starting ones.
TEST(ParticleSystemTest, ShapesEmitFromTheirVolumeAlongTheirDirections) {
    struct Case {
        const char* name;
        ParticleShape shape;
        glm::vec3 scale;
        // Checks one particle; answers whether its position reaches the outer half of the shape.
        bool (*check)(const Particle&);
    };
    const Case cases[] = {
        {"sphere", ParticleShape::Sphere, glm::vec3(1.0f),
         [](const Particle& p) {
             EXPECT_LE(glm::length(p.position), 1.5f + 1e-5f);
             // The cross product of two parallel vectors is zero, so this holds when velocity lies
             // on the line through the centre. The dot product below then tells outwards from
             // inwards.
             EXPECT_NEAR(glm::length(glm::cross(p.position, p.velocity)), 0.0f, 1e-4f) << "moves radially";
             EXPECT_GE(glm::dot(p.position, p.velocity), 0.0f) << "outwards";
             return glm::length(p.position) > 0.75f;
         }},
        {"cone", ParticleShape::Cone, glm::vec3(1.0f),
         [](const Particle& p) {
             // Cone births lie on the flat disc at the base, which is why the distance from the
             // axis uses just x and y.
             EXPECT_EQ(p.position.z, 0.0f);
             EXPECT_LE(glm::length(glm::vec2(p.position)), 1.5f + 1e-5f);
             // Sideways speed against forward speed gives the tilt from the +z axis. A particle
             // born at radius 0.75, halfway to the rim, should lean 15 degrees.
             const float degrees = glm::degrees(std::atan2(glm::length(glm::vec2(p.velocity)), p.velocity.z));
             // The tilt grows from 0 at the centre to the full angle at the rim.
             EXPECT_NEAR(degrees, 30.0f * glm::length(glm::vec2(p.position)) / 1.5f, 1e-2f);
             EXPECT_GE(glm::dot(glm::vec2(p.position), glm::vec2(p.velocity)), -1e-6f) << "opens outwards";
             return glm::length(glm::vec2(p.position)) > 0.75f;
         }},
        {"box", ParticleShape::Box, glm::vec3(2.0f, 4.0f, 6.0f),
         [](const Particle& p) {
             // shapeScale holds full side lengths, so sides of 2, 4 and 6 centred on the emitter
             // reach 1, 2 and 3 either way.
             EXPECT_LE(std::abs(p.position.x), 1.0f);
             EXPECT_LE(std::abs(p.position.y), 2.0f);
             EXPECT_LE(std::abs(p.position.z), 3.0f);
             EXPECT_EQ(p.velocity, glm::vec3(0.0f, 0.0f, 2.0f));
             return std::abs(p.position.z) > 1.5f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t(1, kDt);
        auto& ps = AddSystem(t.world, "Emitter", nullptr, 2.0f);
        ps.shape = c.shape;
        ps.shapeRadius = 1.5f;
        ps.shapeAngle = 30.0f;
        ps.shapeScale = c.scale;
        t.world.Spawn(ps.sceneObject());
        ps.Emit(200);
        int outer = 0;
        // The checks run inside a function that returns bool, so they use EXPECT macros; ASSERT
        // macros return without a value and would not compile there.
        for (const Particle& p : Live(ps)) outer += c.check(p) ? 1 : 0;
        EXPECT_GT(outer, 20) << "the shape is filled, not just its centre";
    }
}

// Both systems emit at (1, 0, 0) and are then moved and turned. simulationToWorld() turns stored
// positions into world ones for either setting, so one helper can compare them. Start speed is
// zero, so the emitter's movement is the sole difference.
TEST(ParticleSystemTest, WorldSpaceParticlesStayBehindLocalOnesFollowTheEmitter) {
    testkit::TestWorld t(1, kDt);
    auto& local = AddSystem(t.world, "Local");
    auto& world = AddSystem(t.world, "World");
    world.inWorldSpace = true;
    for (ParticleSystem* ps : {&local, &world}) {
        ps->sceneObject().transform().SetWorldPosition({1.0f, 0.0f, 0.0f});
        t.world.Spawn(ps->sceneObject());
        // Emit has to come between the two placements: emitting after the second would put both
        // particles at the new spot and hide the difference.
        ps->Emit(1);
        ps->sceneObject().transform().SetWorldPosition({5.0f, 0.0f, 2.0f});
        ps->sceneObject().transform().SetWorldAngles({0.0f, 90.0f, 0.0f});
    }
    t.Frames(1);
    auto worldPosition = [](const ParticleSystem& ps) {
        return glm::vec3(ps.simulationToWorld() * glm::vec4(Live(ps).at(0).position, 1.0f));
    };
    EXPECT_NEAR(glm::distance(worldPosition(local), glm::vec3(5.0f, 0.0f, 2.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(worldPosition(world), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
}

// After 32 frames, or 0.5 s, a particle that started at rest moves at gravity times modifier times
// 0.5, whichever space it is simulated in.
TEST(ParticleSystemTest, GravityModifierScalesTheWorldsPullInEitherSpace) {
    struct Case {
        bool inWorld;
        float modifier;
    };
    for (const Case c : {Case{true, 0.0f}, Case{true, 1.0f}, Case{false, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "modifier " << c.modifier);
        testkit::TestWorld t(1, kDt);
        auto& ps = AddSystem(t.world, "Falling");
        ps.inWorldSpace = c.inWorld;
        ps.gravityScale = c.modifier;
        // Tipped on its side, so a local-space fall runs along the emitter's own axes.
        ps.sceneObject().transform().SetWorldAngles({0.0f, 0.0f, 90.0f});
        t.world.Spawn(ps.sceneObject());
        ps.Emit(1);
        t.Frames(32);
        // Taking the 3 x 3 part of the matrix turns the velocity into world axes without adding
        // the emitter's position, which means nothing for a direction.
        const glm::vec3 velocity = glm::mat3(ps.simulationToWorld()) * Live(ps).at(0).velocity;
        const glm::vec3 expected = engine::ParticleSimulator::Of(t.world).gravity * c.modifier * 0.5f;
        EXPECT_NEAR(glm::distance(velocity, expected), 0.0f, 1e-4f);
    }
}

// Emission ends after 32 frames, but a lifetime of 16 frames leaves the births of frames 17 to 32
// alive. isEmitting() goes false at once, while isPlaying() waits for the last particle, 16 frames
// later.
TEST(ParticleSystemTest, ASystemThatDoesNotLoopStopsAfterItsCycleAndLastParticle) {
    testkit::TestWorld t(1, kDt);
    auto& ps = AddSystem(t.world, "Once");
    ps.looping = false;
    ps.duration = 0.5f;
    ps.emitRate = 64.0f;
    ps.lifetime = 0.25f;
    t.world.Spawn(ps.sceneObject());
    t.Frames(32);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "its particles are still alive";
    EXPECT_EQ(ps.particleCount(), 16);
    t.Frames(16);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    t.Frames(4);
    EXPECT_EQ(ps.particleCount(), 4) << "playing again starts a new cycle";
}

TEST(ParticleSystemTest, PausedTimeFreezesAllButUnscaledSystems) {
    testkit::TestWorld t(1, kDt);
    auto& scaled = AddSystem(t.world, "Scaled");
    auto& unscaled = AddSystem(t.world, "Unscaled");
    unscaled.useUnscaledTime = true;
    for (ParticleSystem* ps : {&scaled, &unscaled}) {
        ps->emitRate = 64.0f;
        t.world.Spawn(ps->sceneObject());
    }
    // A scale of zero stops scaled time while frames go on, so the unscaled system still gets one
    // birth per frame.
    t.world.time().timeScale = 0.0f;
    t.Frames(8);
    EXPECT_EQ(scaled.particleCount(), 0);
    EXPECT_EQ(unscaled.particleCount(), 8);
}

}  // namespace

// Density is a share of births kept, and the remainder carries over between Emit calls. At 0.25,
// four calls of one particle make one birth, so 12 calls give 3; 7 calls at 0.5 come to 3.5 and
// give 3. A density above 1 adds no extra births.
TEST(ParticleSystemDensityTest, TheSimulatorsDensityThinsBirthsEvenlyAcrossCalls) {
    struct Case {
        float density;
        int singles;  // Emit(1) this many times
        int expected;
    };
    const Case cases[] = {{1.0f, 12, 12}, {0.25f, 12, 3}, {0.5f, 7, 3}, {0.0f, 12, 0}, {1.5f, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "density " << c.density);
        testkit::TestWorld t(1, kDt);
        engine::ParticleSimulator::Of(t.world).density = c.density;
        auto& ps = AddSystem(t.world, "Sparks");
        t.world.Spawn(ps.sceneObject());
        for (int i = 0; i < c.singles; ++i) ps.Emit(1);
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

// The drawn value is the start value times a share that runs in a straight line from 1 at birth to
// the end share at death. With an end share of 0.25 and no life left, alpha is 0.8 * 0.25 = 0.2.
TEST(ParticleSystemTest, SizeAndAlphaGoDownToTheirEndSharesAsLifeIsSpent) {
    struct Case {
        float sizeAtEnd, alphaAtEnd, lifeLeft;
        float size, alpha;
    };
    // A particle of size 2 and alpha 0.8 that lives 1 s.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 2.0f, 0.8f},         // at birth: its start values
        {0.0f, 0.0f, 0.5f, 1.0f, 0.4f},         // half its life spent: half of each
        {0.0f, 0.0f, 0.001f, 0.002f, 0.0008f},  // a moment before it dies: next to nothing
        {0.5f, 0.25f, 0.0f, 1.0f, 0.2f},        // at its end: the end shares
        {1.0f, 1.0f, 0.1f, 2.0f, 0.8f},         // the defaults: unchanged through its life
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ends " << c.sizeAtEnd << "/" << c.alphaAtEnd << ", " << c.lifeLeft
                                        << " s left");
        testkit::TestWorld t(1, kDt);
        auto& ps = AddSystem(t.world, "Dust");
        ps.sizeAtEnd = c.sizeAtEnd;
        ps.alphaAtEnd = c.alphaAtEnd;
        // Built by hand and not emitted, so any lifeLeft can be tried without running frames.
        // DrawnSize and DrawnColor take the particle as an argument and the end shares from the
        // system.
        Particle p;
        p.size = 2.0f;
        p.color = {0.9f, 0.7f, 0.5f, 0.8f};
        p.lifetime = 1.0f;
        p.lifeLeft = c.lifeLeft;
        EXPECT_NEAR(ps.DrawnSize(p), c.size, 1e-5f);
        const glm::vec4 color = ps.DrawnColor(p);
        EXPECT_NEAR(color.a, c.alpha, 1e-5f);
        EXPECT_EQ(glm::vec3(color), glm::vec3(0.9f, 0.7f, 0.5f)) << "only the opacity fades";
    }
}

TEST(ParticleSystemTest, AParticleSetToShrinkAndFadeIsAlmostNothingOnItsLastFrame) {
    testkit::TestWorld t(1, kDt);
    auto& ps = AddSystem(t.world, "Grain");
    ps.lifetime = 0.5f;
    ps.startSize = 1.5f;
    ps.sizeAtEnd = 0.0f;
    ps.alphaAtEnd = 0.0f;
    t.world.Spawn(ps.sceneObject());
    ps.Emit(1);
    float lastSize = ps.DrawnSize(ps.particles()[0]);
    EXPECT_FLOAT_EQ(lastSize, 1.5f);
    int frames = 0;
    // The cap of 100 frames ends the loop even if the particle does not die, so the test fails on
    // the frame count instead of hanging.
    while (ps.particleCount() > 0 && frames < 100) {
        // A copy taken before the frame runs, since the last frame removes the particle. The final
        // reading has 1/64 s of 0.5 s left, so its size is 1.5 / 32 = 0.046875.
        const Particle p = ps.particles()[0];
        EXPECT_LE(ps.DrawnSize(p), lastSize) << "frame " << frames;
        lastSize = ps.DrawnSize(p);
        t.Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 32) << "lives out its half second, 32 frames of 1/64 s";
    // What was drawn last: one frame's share of its life.
    EXPECT_NEAR(lastSize, 1.5f * kDt / 0.5f, 1e-4f);
}
