// The autoplayer's whole level: simulated seconds per wall second, and the heap allocations of the
// busiest frame (the one that allocated most) and of an average frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/Bot.hpp"
#include "bench/AllocationCounter.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/core/Statics.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/headless/HeadlessHost.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"

namespace {

void BM_BotPlaysTheLevel(benchmark::State& state) {
    for (auto _ : state) {
        // Each play starts from cleared statics and an empty store, so no progress carries over.
        engine::Statics::ResetAll();
        engine::MemoryPrefStore store;
        engine::Prefs::Install(&store);
        std::size_t busiest = 0, total = 0;
        std::uint64_t frames = 0;
        double simulated = 0.0, wall = 0.0;
        bool finished = false;
        {
            // The inner scope destroys the bot, host and world before the store is uninstalled,
            // and the store outlives them all.
            engine::World world(1);
            engine::HeadlessHost host(world);
            content::BuildWorld(world);
            app::Bot bot(world, nullptr);
            engine::Input& input = engine::Input::Of(world);
            const auto start = std::chrono::steady_clock::now();
            // Caps the play at 1800 simulated seconds, so a bot that never finishes still ends the
            // loop; the finished counter then reads 0.
            const std::uint64_t limit = engine::HeadlessHost::FramesFor(1800.0, host.frameTime());
            for (; frames < limit && !bot.finished(); ++frames) {
                // Counts the bot's decisions together with the host's step, since starting again
                // zeroes the count: frames of 3, 10 and 2 allocations give a busiest of 10 and an
                // average of 5.
                bench::StartCountingAllocations();
                bot.BeforeFrame(input);
                host.Step();
                const std::size_t n = bench::StopCountingAllocations();
                busiest = std::max(busiest, n);
                total += n;
            }
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Read while the world still lives; the counters below are filled after it is gone.
            simulated = world.time().time;
            finished = bot.finished();
        }
        engine::Prefs::Install(nullptr);
        state.counters["simulated_s"] = simulated;
        state.counters["simulated_s_per_wall_s"] = simulated / wall;
        state.counters["allocs_busiest_frame"] = static_cast<double>(busiest);
        // The floor of 1 avoids dividing by zero when no frame ran.
        state.counters["allocs_per_frame"] =
            static_cast<double>(total) / static_cast<double>(std::max<std::uint64_t>(frames, 1));
        state.counters["finished"] = finished ? 1.0 : 0.0;
    }
}
// One iteration, because the counters are assigned and not summed: with more, only the last play
// would show.
BENCHMARK(BM_BotPlaysTheLevel)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
