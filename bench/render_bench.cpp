// Rendering on the CPU: a frame of particle simulation with about 2,000 live particles (alone, and with
// game code pulling the dust to a nozzle), and a frame of digging marks plus one readback of the 40 x 40
// field; time and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderTargetBrush.hpp"
#include "engine/render/RenderTexture.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSystems = 4;
// Each system keeps rate x lifetime = 500 particles alive.
constexpr float kRate = 250.0f;
constexpr float kLifetime = 2.0f;
constexpr int kMaxParticles = 1000;
constexpr int kCells = 40;
constexpr int kMarksPerFrame = 8;

// What the vacuum does to dust near its nozzle: every particle moved a little towards it each frame.
struct Suction : engine::Component {
    std::vector<engine::ParticleSystem*> systems;
    std::vector<engine::Particle> buffer;
    glm::vec3 nozzle{0.0f, 0.5f, 0.0f};
    void OnFrame() override {
        for (engine::ParticleSystem* ps : systems) {
            ps->GetParticles(buffer);
            for (engine::Particle& p : buffer) p.velocity += (nozzle - p.position) * 0.05f;
            ps->SetParticles(buffer);
        }
    }
};

struct DustScene {
    engine::World world;
    std::vector<engine::ParticleSystem*> systems;

    explicit DustScene(bool suction) {
        for (int i = 0; i < kSystems; ++i) {
            engine::SceneObject& o = world.CreateObject("Dust");
            o.transform().SetWorldPosition({static_cast<float>(i) * 3.0f, 0.0f, 0.0f});
            auto& ps = o.AddComponent<engine::ParticleSystem>();
            ps.shape = engine::ParticleShape::Sphere;
            ps.shapeRadius = 0.5f;
            ps.emitRate = kRate;
            ps.lifetime = kLifetime;
            ps.startSpeed = {0.5f, 2.0f};
            ps.startSize = {0.05f, 0.15f};
            ps.gravityScale = 0.3f;
            ps.inWorldSpace = true;
            ps.particleLimit = kMaxParticles;
            world.Spawn(o);
            systems.push_back(&ps);
        }
        if (suction) {
            engine::SceneObject& o = world.CreateObject("Vacuum");
            auto& suctionPass = o.AddComponent<Suction>();
            suctionPass.systems = systems;
            // Game code keeps its buffer as large as a system can get, as it would to stay allocation-free.
            suctionPass.buffer.reserve(kMaxParticles);
            world.Spawn(o);
        }
        // Past one lifetime, so births and deaths balance before timing starts.
        for (int i = 0; i < 240; ++i) world.Frame(kFrame);
    }

    int liveParticles() const {
        int n = 0;
        for (const engine::ParticleSystem* ps : systems) n += ps->particleCount();
        return n;
    }

    void Report(benchmark::State& state, std::size_t allocations) const {
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        state.counters["live_particles"] = static_cast<double>(liveParticles());
    }
};

void BM_ParticleFrame(benchmark::State& state) {
    DustScene scene(false);
    bench::StartCountingAllocations();
    for (auto _ : state) scene.world.Frame(kFrame);
    scene.Report(state, bench::StopCountingAllocations());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrameWithSuction(benchmark::State& state) {
    DustScene scene(true);
    bench::StartCountingAllocations();
    for (auto _ : state) scene.world.Frame(kFrame);
    scene.Report(state, bench::StopCountingAllocations());
}
BENCHMARK(BM_ParticleFrameWithSuction)->Unit(benchmark::kMicrosecond);

// The dug field: a camera straight above a 40 x 40 field of 1-unit cells, the nozzle sweeping over it
// and digging as it goes, and the game reading the field back every frame.
struct FieldScene {
    engine::World world;
    std::shared_ptr<engine::RenderTexture> target = std::make_shared<engine::RenderTexture>(kCells, kCells);
    engine::RenderTargetBrush* brush = nullptr;
    engine::RenderDevice* device = nullptr;
    std::uint64_t delivered = 0;
    std::uint64_t dugSum = 0;
    int step = 0;

    FieldScene() {
        engine::SceneObject& o = world.CreateObject("FieldCamera");
        o.transform().SetWorldPosition({kCells * 0.5f, 10.0f, kCells * 0.5f});
        o.transform().SetWorldAngles({90.0f, 0.0f, 0.0f});
        auto& camera = o.AddComponent<engine::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = kCells * 0.5f;
        brush = &o.AddComponent<engine::RenderTargetBrush>();
        brush->target = target;
        world.Spawn(o);
        device = &engine::RenderDevice::Of(world);
        for (int i = 0; i < 120; ++i) Frame();
    }

    void Frame() {
        ++step;
        for (int m = 0; m < kMarksPerFrame; ++m) {
            const float t = static_cast<float>(step * kMarksPerFrame + m) * 0.01f;
            const glm::vec3 at{20.0f + 15.0f * std::sin(t), 0.0f, 20.0f + 15.0f * std::sin(t * 1.3f)};
            brush->Draw(at, 1.5f, 0.05f);
        }
        device->RequestReadback(*target, 0, engine::TextureFormat::RG8, [this](const engine::ReadbackResult& r) {
            ++delivered;
            dugSum += r.At(20, 20, 1);
        });
        world.Frame(kFrame);
    }
};

void BM_DigMarksAndReadback(benchmark::State& state) {
    FieldScene scene;
    const std::uint64_t deliveredBefore = scene.delivered;
    bench::StartCountingAllocations();
    for (auto _ : state) scene.Frame();
    const std::size_t allocations = bench::StopCountingAllocations();
    benchmark::DoNotOptimize(scene.dugSum);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["readbacks_per_frame"] =
        benchmark::Counter(static_cast<double>(scene.delivered - deliveredBefore) / frames);
    state.counters["marks_per_frame"] = kMarksPerFrame;
}
BENCHMARK(BM_DigMarksAndReadback)->Unit(benchmark::kMicrosecond);

}  // namespace
