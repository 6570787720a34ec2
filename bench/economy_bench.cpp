// The sand-to-money cycle on the game's own world: a fixed step with the suction digging over a
// 40 x 40 field (cells under suction, readback, bill creation), an idle frame of the whole world,
// making bills and claiming them at two sizes, so the cost per bill shows whether it grows.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "game/economy/Money.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/RopeAttacher.hpp"

namespace {

// Seconds per item, as `make bench` prints it (us, ms): the figure that must not grow with the size.
benchmark::Counter PerItem(double items) {
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The built world a little after start-up; `walkIn` takes the player through the border's gap into
// field 0's station, where it picks up the hose.
struct Game {
    explicit Game(bool walkIn = true) {
        engine::Prefs::Install(&prefs);
        world = std::make_unique<engine::World>();
        content::BuildWorld(*world);
        for (int i = 0; i < 150; ++i) Step();
        if (walkIn) WalkTo({4.0f, -14.0f});
    }
    ~Game() {
        world.reset();
        engine::Prefs::Install(nullptr);
    }
    void Step() { world->Frame(world->time().fixedStepTime); }
    // One finger held down, dragged towards the goal each step, as the end-to-end tests walk.
    void WalkTo(glm::vec2 goal) {
        for (int i = 0; i < 3000; ++i) {
            const glm::vec3 p = game::Player::instance->transform().worldPosition();
            const glm::vec2 d = goal - glm::vec2(p.x, p.z);
            if (glm::length(d) < 0.4f) return;
            Steer(glm::normalize(d));
        }
    }
    void Steer(glm::vec2 direction) {
        engine::Input& input = engine::Input::Of(*world);
        if (!down) {
            input.FingerDown(0, origin);
            down = true;
            Step();
        }
        input.FingerMove(0, origin + direction * 100.0f);
        Step();
    }
    game::MoneyAreasController& Money() {
        auto* station = game::LevelManager::LevelAt(0)->ropeAttacher.get();
        return *station->correspondingArea->manager->moneyAreasController;
    }
    // Bills made and handed back once, so the pool has them idle, as it does after the first claims.
    void WarmPool(int bills) {
        game::MoneyAreasController& money = Money();
        std::vector<game::Money*> made;
        for (int i = 0; i < bills; ++i) made.push_back(money.CreateMoney(game::ProductType::DIRT));
        for (int i = 0; i < 20; ++i) Step();
        for (game::Money* bill : made)
            if (bill) money.RemoveMoneyFromPool(*bill);
        Step();
    }

    engine::MemoryPrefStore prefs;
    std::unique_ptr<engine::World> world;
    const glm::vec2 origin{540.0f, 600.0f};
    bool down = false;
};

void BM_SuctionFixedStep(benchmark::State& state) {
    Game g;
    g.WarmPool(2000);
    // Sweep to and fro across the sand within the hose's reach, so cells keep coming under the nozzle.
    const glm::vec2 sweep[] = {{3.0f, -9.0f}, {8.5f, -8.0f}, {3.0f, -7.0f},
                               {8.5f, -6.0f}, {3.0f, -5.0f}, {8.5f, -4.0f}};
    std::size_t next = 0;
    std::size_t allocations = 0;
    const std::size_t billsBefore = g.Money().pool ? g.Money().pool->CountActive() : 0;
    const std::uint64_t buildsBefore = engine::Physics::Of(*g.world).staticGridBuilds();
    for (auto _ : state) {
        glm::vec3 p = game::Player::instance->transform().worldPosition();
        glm::vec2 d = sweep[next] - glm::vec2(p.x, p.z);
        if (glm::length(d) < 0.4f) next = (next + 1) % std::size(sweep);
        engine::Input::Of(*g.world).FingerMove(0, g.origin + glm::normalize(d) * 100.0f);
        bench::StartCountingAllocations();
        g.Step();
        allocations += bench::StopCountingAllocations();
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["bills_made"] = static_cast<double>(g.Money().pool->CountActive() - billsBefore);
    state.counters["trigger_pairs"] = static_cast<double>(engine::Physics::Of(*g.world).triggerPairCount());
    state.counters["grid_builds"] = static_cast<double>(engine::Physics::Of(*g.world).staticGridBuilds() - buildsBefore);
}
BENCHMARK(BM_SuctionFixedStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A frame of the built world with nobody touching the screen, at the host's frame time.
void BM_IdleWorldFrame(benchmark::State& state) {
    Game g(false);
    const float frame = 1.0f / 70.0f;
    for (int i = 0; i < 300; ++i) g.world->Frame(frame);
    std::size_t allocations = 0;
    for (auto _ : state) {
        bench::StartCountingAllocations();
        g.world->Frame(frame);
        allocations += bench::StopCountingAllocations();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(g.world->objectCount());
    state.counters["components"] = static_cast<double>(g.world->componentCount());
}
BENCHMARK(BM_IdleWorldFrame)->Unit(benchmark::kMicrosecond);

// Making N new bills in one go (each a new object from the bill template, sent to a stack).
void BM_CreateBills(benchmark::State& state) {
    const int bills = static_cast<int>(state.range(0));
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<Game>(false);
        game::MoneyAreasController& money = g->Money();
        state.ResumeTiming();
        bench::StartCountingAllocations();
        for (int i = 0; i < bills; ++i) money.CreateMoney(game::ProductType::DIRT);
        allocations += bench::StopCountingAllocations();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["per_bill"] = PerItem(bills);
    state.counters["allocs_per_bill"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations()) / static_cast<double>(bills);
}
BENCHMARK(BM_CreateBills)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Iterations(4);

// Claiming N bills lying on the stacks: the player in the station, every stack claimed at once, frames
// until the last bill is gone. The bills come out of a warm pool, and one claim has run before, as
// they have once the game has run a while.
void BM_ClaimBills(benchmark::State& state) {
    const int bills = static_cast<int>(state.range(0));
    Game g;
    g.WarmPool(bills);
    game::MoneyAreasController& money = g.Money();
    std::size_t frames = 0;
    std::size_t allocations = 0;
    auto claim = [&](bool measure) {
        for (int i = 0; i < bills; ++i) money.CreateMoney(game::ProductType::DIRT);
        for (int i = 0; i < 20; ++i) g.Step();  // the bills land
        if (measure) state.ResumeTiming();
        for (auto& stack : money.moneyAreas) stack->StartRoutine(stack->IE_ClaimMoney());
        auto anyLeft = [&] {
            for (auto& stack : money.moneyAreas)
                if (!stack->moneyInThisStack.empty()) return true;
            return false;
        };
        while (anyLeft()) {
            if (measure) bench::StartCountingAllocations();
            g.Step();
            if (measure) {
                allocations += bench::StopCountingAllocations();
                ++frames;
            }
        }
        if (measure) state.PauseTiming();
    };
    claim(false);
    for (int i = 0; i < 60; ++i) g.Step();  // the counters' text steps end
    for (auto _ : state) {
        state.PauseTiming();
        claim(true);
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["frames_per_claim"] = static_cast<double>(frames) / iterations;
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames) / iterations,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_bill"] = PerItem(bills);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["stacks"] = static_cast<double>(money.moneyAreas.size());
}
BENCHMARK(BM_ClaimBills)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Iterations(3);

}  // namespace
