// The hose rope: one solver step of a 60-unit hose lying over a 40 x 40 field of sand-cell colliders,
// with and without the cursor changing its rest length, hoses of 50, 200 and 800 particles laid in
// close rows over the same field or hanging in the air, and the heap allocations each step makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "engine/rope/RopeCursor.hpp"
#include "bench/AllocationCounter.hpp"
#include "engine/rope/RopeFixedUpdater.hpp"
#include "engine/rope/RopeSolver.hpp"

namespace {

constexpr int kCells = 40;
constexpr float kCell = 0.5f;
constexpr float kCellHeight = 0.2f;
constexpr float kHoseLength = 60.0f;
constexpr float kStep = 0.02f;

struct Scene {
    engine::World world;
    engine::RopeSolver* solver = nullptr;
    engine::Rope* rope = nullptr;
    engine::RopeCursor* cursor = nullptr;

    // The game's serpentine: three passes joined by turns, about as long as the hose.
    static std::vector<glm::vec3> ThreePasses() {
        const float y = 0.3f;
        return {{2, y, 3}, {18, y, 3}, {18, y, 10}, {2, y, 10}, {2, y, 17}, {18, y, 17}};
    }
    // Passes a unit apart over the field, as many as a hose of that length needs.
    static std::vector<glm::vec3> CloseRows(float length) {
        const float y = 0.3f;
        std::vector<glm::vec3> path{{2, y, 1.5f}};
        float laid = 0.0f;
        for (int row = 0; laid < length; ++row) {
            const float z = 1.5f + static_cast<float>(row);
            const float x = row % 2 == 0 ? 18.0f : 2.0f;
            path.push_back({x, y, z});
            path.push_back({x, y, z + 1.0f});
            laid += 17.0f;
        }
        return path;
    }

    // Without the field, the hose has no ground either: nothing to touch.
    explicit Scene(float hoseLength = kHoseLength, std::vector<glm::vec3> path = ThreePasses(), bool withField = true) {
        engine::SceneObject& field = world.CreateObject("Field");
        for (int z = 0; z < kCells && withField; ++z)
            for (int x = 0; x < kCells; ++x) {
                engine::SceneObject& cell = world.CreateObject("Cell", &field);
                cell.transform().SetPosition(
                    {(static_cast<float>(x) + 0.5f) * kCell, 0.0f, (static_cast<float>(z) + 0.5f) * kCell});
                auto& c = cell.AddComponent<engine::RopeCollider>();
                c.SetBox({kCell, kCellHeight, kCell}, {0.0f, kCellHeight * 0.5f, 0.0f});
                c.SetThickness(0.03f);
            }
        world.Spawn(field);

        engine::SceneObject& back = world.CreateObject("Back");
        back.transform().SetWorldPosition(path.front());
        engine::SceneObject& station = world.CreateObject("Station");
        engine::SceneObject& rig = world.CreateObject("HoseRig");
        solver = &rig.AddComponent<engine::RopeSolver>();
        rig.AddComponent<engine::RopeFixedUpdater>();
        engine::SceneObject& hose = world.CreateObject("Hose", &rig);
        rope = &hose.AddComponent<engine::Rope>();
        rope->initialLength = hoseLength;
        rope->maxLength = std::max(rope->maxLength, hoseLength + 10.0f);
        rope->startAttachment = &back.transform();
        rope->endAttachment = &station.transform();
        rope->groundEnabled = withField;
        cursor = &hose.AddComponent<engine::RopeCursor>();
        world.Spawn(back);
        world.Spawn(station);
        world.Spawn(rig);

        // Lay the particles along the path at their rest spacing, and the station where the path ends.
        const glm::vec3 last = rope->LayAlong(path).second;
        station.transform().SetWorldPosition(last);
        // Let it settle on the cells before measuring.
        for (int i = 0; i < 150; ++i) world.Frame(kStep);
    }
};

void Report(benchmark::State& state, const Scene& scene, std::size_t allocations) {
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    state.counters["particles"] = static_cast<double>(scene.rope->activeParticleCount());
    state.counters["contact_candidates"] = static_cast<double>(scene.solver->contactCandidateCount());
}

void BM_RopeStepOverField(benchmark::State& state) {
    Scene scene;
    std::size_t allocations = 0;
    for (auto _ : state) {
        bench::StartCountingAllocations();
        scene.solver->Step(kStep);
        allocations += bench::StopCountingAllocations();
    }
    Report(state, scene, allocations);
}
BENCHMARK(BM_RopeStepOverField)->Unit(benchmark::kMicrosecond);

// The cursor pays out and reels in a unit around the hose's length (period two seconds) every step.
void BM_RopeStepWithCursorChangingLength(benchmark::State& state) {
    Scene scene;
    std::size_t allocations = 0;
    long step = 0;
    auto lengthAt = [](long s) { return kHoseLength + std::sin(static_cast<float>(s) * kStep * 3.14159265f); };
    // One period unmeasured first, so every particle the cycle needs has been through the pool once.
    for (; step < 100; ++step) {
        scene.cursor->ChangeLength(lengthAt(step));
        scene.solver->Step(kStep);
    }
    for (auto _ : state) {
        bench::StartCountingAllocations();
        scene.cursor->ChangeLength(lengthAt(step++));
        scene.solver->Step(kStep);
        allocations += bench::StopCountingAllocations();
    }
    Report(state, scene, allocations);
    state.counters["rest_length"] = static_cast<double>(scene.rope->restLength());
}
BENCHMARK(BM_RopeStepWithCursorChangingLength)->Unit(benchmark::kMicrosecond);

// Hoses of 50, 200 and 800 particles (15, 60 and 240 units) with their station end swaying a few
// centimetres, so every step is solved in full: the cost per particle should not grow. Over the field
// (every particle near a few cells) and, for the constraints alone, hanging in the air with nothing to
// touch.
void StepSwaying(benchmark::State& state, bool overField) {
    const float length = static_cast<float>(state.range(0)) * 0.3f;
    Scene scene(length, Scene::CloseRows(length), overField);
    engine::Transform& station = *scene.rope->endAttachment.get();
    const glm::vec3 at = station.worldPosition();
    long step = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        station.SetWorldPosition(at + glm::vec3(0.05f * std::sin(static_cast<float>(step++) * 0.1f), 0.0f, 0.0f));
        bench::StartCountingAllocations();
        scene.solver->Step(kStep);
        allocations += bench::StopCountingAllocations();
    }
    Report(state, scene, allocations);
    state.counters["per_particle"] =
        benchmark::Counter(static_cast<double>(scene.rope->activeParticleCount()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["resting_steps"] = static_cast<double>(scene.solver->restingSteps());
}

void BM_RopeStepByParticles(benchmark::State& state) { StepSwaying(state, true); }
BENCHMARK(BM_RopeStepByParticles)->Unit(benchmark::kMicrosecond)->Arg(50)->Arg(200)->Arg(800);

void BM_RopeStepInAirByParticles(benchmark::State& state) { StepSwaying(state, false); }
BENCHMARK(BM_RopeStepInAirByParticles)->Unit(benchmark::kMicrosecond)->Arg(50)->Arg(200)->Arg(800);

}  // namespace
