#include "app/App.hpp"

#include <memory>

#include "app/StartupTrace.hpp"
#include "app/WindowRun.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/headless/HeadlessHost.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/SavePath.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"

namespace app {

int Run(const Options& options, std::FILE* out) {
    engine::Statics::ResetAll();
    engine::Log::SetEcho(true);

    std::unique_ptr<engine::PrefStore> store;
    std::string where;
    if (options.memorySave) {
        store = std::make_unique<engine::MemoryPrefStore>();
        where = "memory (nothing is written)";
    } else {
        where = options.savePath.empty() ? engine::DefaultSavePath() : options.savePath;
        std::string notice;
        store = engine::SqlitePrefStore::Open(where, &notice);
        if (!store) {
            // The store already said why; running without it would lose the player's progress.
            std::fprintf(stderr, "sandsweep: cannot use the save file %s\n", where.c_str());
            return 1;
        }
    }
    engine::Prefs::Install(store.get());
    if (!options.quiet) std::fprintf(out, "sandsweep: save file %s\n", where.c_str());

    int status = 0;
    bool headless = options.headless;
    if (!headless && !WindowAvailable()) {
        if (!options.screenshotPath.empty() || options.demo) {
            std::fprintf(stderr, "sandsweep: --screenshot and --demo need a display, and none can be reached\n");
            engine::Prefs::Install(nullptr);
            return 1;
        }
        headless = true;
        if (!options.quiet) std::fprintf(out, "sandsweep: no display, running headless\n");
    }
    if (!headless) {
        status = RunWindow(options, out);
    } else {
        engine::World world(options.seed);
        engine::HeadlessHost host(world, options.frameTime);
        StartupTrace trace(out);
        content::BuildWorld(world);
        if (!options.quiet) trace.Sample(world);

        std::uint64_t frames = options.frames ? *options.frames
                                              : engine::HeadlessHost::FramesFor(options.seconds.value_or(3.0),
                                                                                options.frameTime);
        for (std::uint64_t i = 0; i < frames; ++i) {
            host.Step();
            if (!options.quiet) trace.Sample(world);
        }
        if (!options.quiet)
            std::fprintf(out, "sandsweep: stopped after %llu frames (%.3f s of game time)\n",
                         static_cast<unsigned long long>(frames), world.time().time);
    }
    engine::Prefs::Install(nullptr);
    return status;
}

}  // namespace app
