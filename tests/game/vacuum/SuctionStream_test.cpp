// The suction's dust and grains: the grains go from the sand into the nozzle's mouth and arrive as they
// die, the mouth followed wherever it moves; dust and grains shrink and fade to nothing within their life.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/ParticleSystem.hpp"
#include "game/vacuum/SuctionStream.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

struct StreamScene {
    StreamScene() {
        for (const char* name : {"DustParticles", "GrainParticles"}) {
            // As the world makes them: emitted by the cells only, short-lived.
            engine::SceneObject& o = t.world.CreateObject(name);
            auto& ps = o.AddComponent<engine::ParticleSystem>();
            ps.emitRate = 0.0f;
            ps.lifetime = 0.8f;
            ps.particleLimit = 400;
            t.world.Spawn(o);
            (std::string(name) == "DustParticles" ? dust : grain) = &ps;
        }
        engine::SceneObject& volume = t.world.CreateObject("SuctionVolume");
        volume.transform().SetWorldPosition({5.0f, 0.15f, 3.0f});
        stream = &volume.AddComponent<game::SuctionStream>();
        t.world.Spawn(volume);
        t.Frames(1);
    }

    testkit::TestWorld t;
    engine::ParticleSystem* dust = nullptr;
    engine::ParticleSystem* grain = nullptr;
    game::SuctionStream* stream = nullptr;
};

TEST(SuctionStreamTest, GrainsAreBornOnTheSandRoundTheNozzleAndArriveInItsMouthAsTheyDie) {
    StreamScene s;
    s.grain->Emit(12);
    ASSERT_EQ(s.grain->particleCount(), 12);
    glm::vec3 mouth = s.stream->Mouth();
    for (const engine::Particle& p : s.grain->particles()) {
        EXPECT_LE(glm::distance(glm::vec2(p.position.x, p.position.z), glm::vec2(5.0f, 3.0f)),
                  s.stream->grainReach + 1e-4f);
        EXPECT_LT(p.position.y, mouth.y) << "from the sand, below the mouth";
    }
    // Halfway through, the nozzle moves: the grains turn to where the mouth is now.
    std::vector<float> distance(12, 1e9f);
    float farthest = 0.0f;
    int frames = 0;
    while (s.grain->particleCount() > 0 && frames < 100) {
        if (frames == 8) {
            s.stream->transform().SetWorldPosition({6.0f, 0.15f, 3.5f});
            mouth = s.stream->Mouth();
            distance.assign(12, 1e9f);
            for (const engine::Particle& p : s.grain->particles())
                farthest = std::max(farthest, glm::distance(p.position, mouth));
        }
        // Particles die in order of their lifetimes, not of their places in the list: follow the first
        // one only while all live, then check the last survivors as they end.
        const auto live = s.grain->particles();
        if (live.size() == 12 && frames != 8)
            for (std::size_t i = 0; i < live.size(); ++i) {
                const float d = glm::distance(live[i].position, mouth);
                EXPECT_LT(d, distance[i]) << "grain " << i << " frame " << frames << " comes nearer";
                distance[i] = d;
            }
        for (const engine::Particle& p : live)
            if (p.lifeLeft <= s.t.world.time().frameTime()) {
                // Its last frame: all but in the mouth and shrunk to a sliver of itself.
                EXPECT_LT(glm::distance(p.position, mouth), 0.3f * farthest);
                EXPECT_LT(s.grain->DrawnSize(p), 0.06f * p.size);
                EXPECT_LT(s.grain->DrawnColor(p).a, 0.06f * p.color.a);
            }
        s.t.Frames(1);
        ++frames;
    }
    EXPECT_EQ(s.grain->particleCount(), 0);
    EXPECT_LE(frames, 33) << "every grain in the mouth within 0.45 s";
}

TEST(SuctionStreamTest, DustRisesFadesAndShrinksToNothingWithinItsLife) {
    StreamScene s;
    s.dust->transform().SetWorldPosition({5.0f, 0.65f, 3.0f});
    s.dust->startColor = {0.8f, 0.6f, 0.4f, 0.55f};
    s.dust->Emit(20);
    ASSERT_EQ(s.dust->particleCount(), 20);
    float highestBirth = 0.0f;
    for (const engine::Particle& p : s.dust->particles()) highestBirth = std::max(highestBirth, p.position.y);
    int frames = 0;
    bool rose = false;
    while (s.dust->particleCount() > 0 && frames < 200) {
        for (const engine::Particle& p : s.dust->particles()) {
            EXPECT_LE(s.dust->DrawnSize(p), p.size * p.lifeLeft / p.lifetime + 1e-5f);
            EXPECT_LE(s.dust->DrawnColor(p).a, 0.55f * p.lifeLeft / p.lifetime + 1e-5f);
            rose = rose || p.position.y > highestBirth + 0.1f;
        }
        s.t.Frames(1);
        ++frames;
    }
    EXPECT_TRUE(rose) << "the dust lifts off the sand";
    EXPECT_LE(frames, 53) << "gone within 0.75 s";
}

}  // namespace
