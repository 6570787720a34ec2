// The sand-to-money cycle on the game's own world: a fixed step with the suction digging over a
// 40 x 40 field (cells under suction, readback, bill creation), and claiming 10,000 bills.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/RopeAttacher.hpp"

namespace {

// The world with the player standing in field 0's station, holding its hose.
struct Game {
    Game() {
        engine::Prefs::Install(&prefs);
        world = std::make_unique<engine::World>();
        content::BuildWorld(*world);
        for (int i = 0; i < 150; ++i) Step();
        Steer({0.0f, 1.0f});
        while (game::Player::instance->transform().position().z < -13.0f) Step();
    }
    ~Game() {
        world.reset();
        engine::Prefs::Install(nullptr);
    }
    void Step() { world->Frame(world->time().fixedStepTime); }
    void Steer(glm::vec2 direction) {
        engine::Input& input = engine::Input::Of(*world);
        if (!down) input.FingerDown(0, origin);
        down = true;
        Step();
        input.FingerMove(0, origin + direction * 100.0f);
    }
    game::MoneyAreasController& Money() {
        auto* station = game::LevelManager::LevelAt(0)->ropeAttacher.get();
        return *station->correspondingArea->manager->moneyAreasController;
    }

    engine::MemoryPrefStore prefs;
    std::unique_ptr<engine::World> world;
    const glm::vec2 origin{540.0f, 600.0f};
    bool down = false;
};

void BM_SuctionFixedStep(benchmark::State& state) {
    Game g;
    // Sweep to and fro across the sand within the hose's reach, so cells keep coming under the nozzle.
    const glm::vec2 sweep[] = {{3.0f, -9.0f}, {8.5f, -8.0f}, {3.0f, -7.0f}, {8.5f, -6.0f}, {3.0f, -5.0f}, {8.5f, -4.0f}};
    std::size_t next = 0;
    std::size_t allocations = 0;
    const std::size_t billsBefore = g.Money().pool ? g.Money().pool->CountAll() : 0;
    for (auto _ : state) {
        glm::vec3 p = game::Player::instance->transform().position();
        glm::vec2 d = sweep[next] - glm::vec2(p.x, p.z);
        if (glm::length(d) < 0.4f) next = (next + 1) % std::size(sweep);
        engine::Input::Of(*g.world).FingerMove(0, g.origin + glm::normalize(d) * 100.0f);
        bench::StartCountingAllocations();
        g.Step();
        allocations += bench::StopCountingAllocations();
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["bills_made"] = static_cast<double>(g.Money().pool->CountAll() - billsBefore);
    state.counters["trigger_pairs"] = static_cast<double>(engine::Physics::Of(*g.world).triggerPairCount());
}
BENCHMARK(BM_SuctionFixedStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_Claim10000Bills(benchmark::State& state) {
    Game g;
    game::MoneyAreasController& money = g.Money();
    std::size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) money.CreateMoney(game::ProductType::DIRT);
        for (int i = 0; i < 20; ++i) g.Step();  // the bills land
        state.ResumeTiming();
        for (auto& stack : money.moneyAreas) stack->StartRoutine(stack->IE_ClaimMoney());
        auto anyLeft = [&] {
            for (auto& stack : money.moneyAreas)
                if (!stack->moneyInThisStack.empty()) return true;
            return false;
        };
        while (anyLeft()) {
            g.Step();
            ++frames;
        }
    }
    state.counters["frames_per_claim"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["stacks"] = static_cast<double>(money.moneyAreas.size());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Claim10000Bills)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
