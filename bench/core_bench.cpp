// The engine core: hook dispatch over a large world, and routines.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.hpp"
#include "engine/core/World.hpp"

namespace {

benchmark::Counter PerItem(double items) {
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Report(benchmark::State& state, std::size_t allocations) {
    state.counters["allocs_per_iteration"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

struct Counter : engine::Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};

// A component that never overrides the frame hook still costs a dispatch.
struct Idle : engine::Component {};

// One frame of a world of N components (N / 10 objects of 10), half with a frame hook.
void BM_FrameOfComponents(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < components / 10; ++i) {
        // (Unnamed: GCC 12 warns falsely on "literal" + std::string at -O3.)
        engine::SceneObject& o = world.CreateObject("object");
        for (int c = 0; c < 5; ++c) o.AddComponent<Counter>();
        for (int c = 0; c < 5; ++c) o.AddComponent<Idle>();
        world.Spawn(o);
    }
    world.Frame(1.0f / 70);
    bench::StartCountingAllocations();
    for (auto _ : state) world.Frame(1.0f / 70);
    Report(state, bench::StopCountingAllocations());
    state.counters["per_component"] = PerItem(components);
    state.counters["components"] = static_cast<double>(world.componentCount());
}
BENCHMARK(BM_FrameOfComponents)->Arg(1000)->Arg(10000)->Arg(100000);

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
    for (int i = 0; i < 2048; ++i) {
        benchmark::DoNotOptimize(runner.StartRoutine(runner.Once()));
        if (++n % 1024 == 0) world.Frame(1.0f / 70);
    }
    bench::StartCountingAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(runner.StartRoutine(runner.Once()));
        // Finished routines are dropped once a frame.
        if (++n % 1024 == 0) world.Frame(1.0f / 70);
    }
    Report(state, bench::StopCountingAllocations());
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
    bench::StartCountingAllocations();
    for (auto _ : state) world.Frame(1.0f / 70);
    Report(state, bench::StopCountingAllocations());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume1000);

}  // namespace

namespace {

// Stopping the routines of one component among N components that each run one: the cost must not
// grow with the routines of the others.
void BM_StopRoutinesOfOneComponent(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    engine::World world;
    std::vector<Runner*> runners;
    for (int i = 0; i < components / 100; ++i) {
        engine::SceneObject& o = world.CreateObject("object");
        for (int c = 0; c < 100; ++c) runners.push_back(&o.AddComponent<Runner>());
        world.Spawn(o);
    }
    for (Runner* r : runners) r->StartRoutine(r->Forever());
    world.Frame(1.0f / 70);
    std::size_t next = 0;
    bench::StartCountingAllocations();
    for (auto _ : state) {
        Runner* r = runners[next];
        next = (next + 1) % runners.size();
        r->StopAllRoutines();
        r->StartRoutine(r->Forever());
        // Stopped routines are dropped once a frame.
        if (next == 0) world.Frame(1.0f / 70);
    }
    Report(state, bench::StopCountingAllocations());
    state.counters["routines"] = static_cast<double>(world.routines().RunningCount());
}
BENCHMARK(BM_StopRoutinesOfOneComponent)->Arg(1000)->Arg(10000);

}  // namespace
