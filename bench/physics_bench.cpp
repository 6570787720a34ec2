// Physics: one step over 1, 3 or 27 40 x 40 fields of sand-cell triggers (1,600, 4,800 or 43,200
// statics), with the vacuum's suction volume sweeping over the first three and a line of 60 small
// flying triggers; time and heap allocations per step. The statics never move, so the step should
// cost the same whatever their number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Body.hpp"

namespace {

constexpr int kSweptFields = 3;
constexpr int kCellsPerSide = 40;
constexpr float kCell = 0.5f;
constexpr float kFieldSide = kCellsPerSide * kCell;
constexpr int kFlyers = 60;
// Sized so that about 60 cells lie in it.
constexpr float kSuctionRadius = 1.95f;

// Counts what the suction volume takes in, as the vacuum would.
struct SuctionCounter : engine::Component {
    std::size_t stays = 0;
    void OnOverlapStay(engine::Collider&) override { ++stays; }
};

// Moves the suction volume back and forth over the fields and the flyers up and down their line, a
// little every step, as the game's code moves kinematic bodies.
struct Mover : engine::Component {
    engine::Transform* suction = nullptr;
    std::vector<engine::Transform*> flyers;
    int step = 0;
    int fields = kSweptFields;
    void Advance() {
        ++step;
        // Across the first three fields (or all there are) and back in 1,100 steps.
        const float phase = static_cast<float>(step % 1100) / 550.0f;
        const float along = phase < 1.0f ? phase : 2.0f - phase;
        const float width = static_cast<float>(std::min(fields, kSweptFields)) * kFieldSide;
        suction->SetWorldPosition({2.5f + along * (width - 5.0f), 0.0f, 5.0f});
        for (std::size_t i = 0; i < flyers.size(); ++i) {
            const float bob = std::sin(static_cast<float>(step) * 0.05f + static_cast<float>(i));
            flyers[i]->SetWorldPosition({0.5f + static_cast<float>(i), 0.0f, 15.0f + bob});
        }
    }
    void OnPhysicsStep() override { Advance(); }
};

struct Scene {
    engine::World world;
    engine::Physics* physics = nullptr;
    Mover* mover = nullptr;
    SuctionCounter* counter = nullptr;
    std::size_t suctionOverlaps = 0;

    explicit Scene(int fields) {
        for (int f = 0; f < fields; ++f) {
            auto& field = world.CreateObject("Field");
            field.transform().SetWorldPosition({static_cast<float>(f) * kFieldSide, 0.0f, 0.0f});
            for (int x = 0; x < kCellsPerSide; ++x)
                for (int z = 0; z < kCellsPerSide; ++z) {
                    auto& cell = world.CreateObject("Cell", &field);
                    cell.transform().SetPosition(
                        {(static_cast<float>(x) + 0.5f) * kCell, 0.0f, (static_cast<float>(z) + 0.5f) * kCell});
                    cell.AddComponent<engine::BoxCollider>(glm::vec3(kCell, 0.2f, kCell)).isTrigger = true;
                }
            world.Spawn(field);
        }

        auto& suction = world.CreateObject("Suction");
        suction.AddComponent<engine::Body>().kinematic = true;
        suction.AddComponent<engine::SphereCollider>(kSuctionRadius).isTrigger = true;
        counter = &suction.AddComponent<SuctionCounter>();
        world.Spawn(suction);

        auto& driver = world.CreateObject("Driver");
        mover = &driver.AddComponent<Mover>();
        mover->fields = fields;
        mover->suction = &suction.transform();
        for (int i = 0; i < kFlyers; ++i) {
            auto& flyer = world.CreateObject("Bill");
            flyer.AddComponent<engine::Body>().kinematic = true;
            flyer.AddComponent<engine::SphereCollider>(0.15f).isTrigger = true;
            world.Spawn(flyer);
            mover->flyers.push_back(&flyer.transform());
        }
        world.Spawn(driver);
        physics = &engine::Physics::Of(world);

        // A full sweep there and back, so every buffer has met its largest load before timing starts.
        for (int i = 0; i < 1200; ++i) world.Frame(0.02f);
        std::vector<engine::Collider*> found;
        physics->OverlapSphere(suction.transform().worldPosition(), kSuctionRadius, found);
        suctionOverlaps = found.size() - 1;  // less the suction volume itself
    }

    void Report(benchmark::State& state, std::size_t allocations) const {
        state.counters["allocs_per_step"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
        state.counters["static_colliders"] = static_cast<double>(physics->staticColliderCount());
        state.counters["trigger_pairs"] = static_cast<double>(physics->triggerPairCount());
        state.counters["suction_overlaps"] = static_cast<double>(suctionOverlaps);
        state.counters["grid_builds"] = static_cast<double>(physics->staticGridBuilds());
        state.counters["per_static"] =
            benchmark::Counter(static_cast<double>(physics->staticColliderCount()),
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
};

// The world's frame of exactly one physics step: the movers' hook, the step, the callbacks, and the
// rest of the frame's dispatch over the cell components.
void BM_PhysicsStepInAFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)) / (kCellsPerSide * kCellsPerSide));
    bench::StartCountingAllocations();
    for (auto _ : state) scene.world.Frame(0.02f);
    scene.Report(state, bench::StopCountingAllocations());
}
BENCHMARK(BM_PhysicsStepInAFrame)->Unit(benchmark::kMicrosecond)->Arg(1600)->Arg(4800)->Arg(43200);

// The physics alone: moving the bodies, the step and the callback dispatch.
void BM_PhysicsStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)) / (kCellsPerSide * kCellsPerSide));
    bench::StartCountingAllocations();
    for (auto _ : state) {
        scene.mover->Advance();
        scene.physics->Simulate();
        scene.physics->DispatchCallbacks();
    }
    std::size_t allocations = bench::StopCountingAllocations();
    benchmark::DoNotOptimize(scene.counter->stays);
    scene.Report(state, allocations);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Arg(1600)->Arg(4800)->Arg(43200);

}  // namespace
