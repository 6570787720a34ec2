// The engine core: hook dispatch over a large world, and routines.
#include <benchmark/benchmark.h>

#include "engine/core/World.hpp"

namespace {

struct Counter : engine::Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};

// A component that never overrides the frame hook still costs a dispatch.
struct Idle : engine::Component {};

// One frame of a world of 10,000 components (1,000 objects of 10), half with a frame hook.
void BM_FrameOf10000Components(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 1000; ++i) {
        // (Unnamed: GCC 12 warns falsely on "literal" + std::string at -O3.)
        engine::SceneObject& o = world.CreateObject("object");
        for (int c = 0; c < 5; ++c) o.AddComponent<Counter>();
        for (int c = 0; c < 5; ++c) o.AddComponent<Idle>();
        world.Spawn(o);
    }
    world.Frame(1.0f / 70);
    for (auto _ : state) world.Frame(1.0f / 70);
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["components"] = static_cast<double>(world.componentCount());
}
BENCHMARK(BM_FrameOf10000Components);

struct Runner : engine::Component {
    engine::Routine Once() { co_return; }
    engine::Routine Forever() {
        for (;;) co_await engine::NextFrame();
    }
};

// Starting a routine (its first step runs inside the call) that ends at once.
void BM_RoutineStart(benchmark::State& state) {
    engine::World world;
    engine::SceneObject& o = world.CreateObject("o");
    auto& runner = o.AddComponent<Runner>();
    world.Spawn(o);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runner.StartRoutine(runner.Once()));
        // Finished routines are dropped once a frame.
        if (++n % 1024 == 0) world.Frame(1.0f / 70);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoutineStart);

// Resuming: a frame of 1,000 routines each waiting for the next frame.
void BM_RoutineResume1000(benchmark::State& state) {
    engine::World world;
    engine::SceneObject& o = world.CreateObject("o");
    auto& runner = o.AddComponent<Runner>();
    world.Spawn(o);
    for (int i = 0; i < 1000; ++i) runner.StartRoutine(runner.Forever());
    world.Frame(1.0f / 70);
    for (auto _ : state) world.Frame(1.0f / 70);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume1000);

}  // namespace
