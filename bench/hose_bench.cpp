// A whole fixed step of the game's world with the player running and carrying a field's hose.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/input/Input.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/physics/Collider.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace {

void BM_HoseCarriedFixedStep(benchmark::State& state) {
    engine::MemoryPrefStore prefs;
    engine::Prefs::Install(&prefs);
    {
        engine::World world;
        content::BuildWorld(world);
        // One fixed step a frame, so each iteration is exactly one step and one frame.
        const float step = world.time().fixedStepTime;
        for (int i = 0; i < 150; ++i) world.Frame(step);
        game::Player* player = game::Player::instance;
        game::VacuumManager* vacuum = player->vacuum.get();
        // Picked up at field 0's station, as walking into it does.
        game::LevelManager::LevelAt(0)->ropeAttacher->OnOverlapBegin(*player->Get<engine::CapsuleCollider>());
        for (int i = 0; i < 50; ++i) world.Frame(step);
        auto* hose = vacuum->ropeLengthChecker.get();
        vacuum->SetVacuumLength(5);
        // Run out across the field until the hose is well paid out, then keep running.
        engine::Input& input = engine::Input::Of(world);
        input.FingerDown(0, {540.0f, 700.0f});
        world.Frame(step);
        input.FingerMove(0, {440.0f, 640.0f});
        for (int i = 0; i < 250; ++i) world.Frame(step);
        std::size_t allocations = 0;
        for (auto _ : state) {
            bench::StartCountingAllocations();
            world.Frame(step);
            allocations += bench::StopCountingAllocations();
        }
        state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["hose_rest_length"] = static_cast<double>(hose->rope->restLength());
        state.counters["hose_particles"] = static_cast<double>(hose->rope->activeParticleCount());
    }
    engine::Prefs::Install(nullptr);
}
BENCHMARK(BM_HoseCarriedFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
