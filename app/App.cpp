#include "app/App.hpp"

#include "content/LevelRounds.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <optional>

#include "app/InputRecord.hpp"
#include "app/RunDrivers.hpp"
#include "app/Script.hpp"
#include "app/StartupTrace.hpp"
#include "app/TextFile.hpp"
#include "app/WindowRun.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/headless/HeadlessHost.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/SavePath.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"

namespace app {
namespace {

// A bot left without a limit stops here, finished or not.
constexpr double kBotSeconds = 3600.0;

// A steady clock for the store's retries: the game's own time stands still while it is paused.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every place the run will write, looked at before it starts: a long run that ends in "cannot
// write" has been lost.
bool OutputsWritable(const Options& options) {
    const std::pair<const std::string*, const char*> outputs[] = {{&options.dumpPath, "state dump"},
                                                                  {&options.recordPath, "input record"},
                                                                  {&options.screenshotPath, "screenshot"}};
    for (const auto& [path, what] : outputs) {
        std::string error;
        if (!path->empty() && !CanWriteOutput(*path, what, error)) {
            std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// The store's last word: what could not be saved is kept for the next launch, or the run fails.
int CloseStore(engine::PrefStore& store, int status) {
    std::string problem;
    if (store.Close(problem)) return status;
    std::fprintf(stderr, "sandsweep: progress was lost: %s\n", problem.c_str());
    return status == 0 ? 1 : status;
}

}  // namespace

int Run(const Options& given, std::FILE* out) {
    Options options = given;
    if (!OutputsWritable(options)) return 2;
    // Input files are read and checked before anything starts, so a bad one costs nothing.
    std::optional<Script> script;
    if (!options.scriptPath.empty()) {
        Script s;
        std::string error;
        if (!Script::Load(options.scriptPath, s, error)) {
            std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
            return 2;
        }
        script = std::move(s);
    }
    std::optional<InputRecord> replay;
    if (!options.replayPath.empty()) {
        InputRecord r;
        std::string error;
        if (!InputRecord::Load(options.replayPath, r, error)) {
            std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
            return 2;
        }
        if (!options.seedGiven && r.seed) options.seed = *r.seed;
        if (!options.frameTimeGiven && r.frameTime) options.frameTime = *r.frameTime;
        if (!options.seconds && !options.frames) options.frames = r.frames ? *r.frames : r.events.lastFrame();
        replay = std::move(r);
    }

    // A level file is checked whole before anything is built: a bad one is refused and nothing of it
    // is played.
    std::optional<content::LevelLayout> level;
    if (!options.levelPath.empty()) {
        std::string error;
        level = content::LoadLevelFile(options.levelPath, error);
        if (!level) {
            std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
            return 2;
        }
    }

    engine::Statics::ResetAll();
    if (level) content::PlayOnly(std::move(*level));
    // Quiet runs print only what went wrong, the store's opening included.
    engine::Log::SetEcho(!options.quiet);
    const std::size_t logged = engine::Log::Entries().size();

    std::unique_ptr<engine::PrefStore> store;
    std::string where;
    if (options.memorySave) {
        store = std::make_unique<engine::MemoryPrefStore>();
        where = "memory (nothing is written)";
    } else {
        where = options.savePath.empty() ? engine::DefaultSavePath() : options.savePath;
        std::string notice;
        store = engine::SqlitePrefStore::Open(where, &notice);
        if (options.quiet) {
            const auto& entries = engine::Log::Entries();
            for (std::size_t i = std::min(logged, entries.size()); i < entries.size(); ++i)
                if (entries[i].level == engine::LogLevel::Error)
                    std::fprintf(stderr, "error: %s\n", entries[i].text.c_str());
            engine::Log::SetEcho(true);
        }
        if (!store) {
            // The store already said why; running without it would lose the player's progress.
            std::fprintf(stderr, "sandsweep: cannot use the save file %s\n", where.c_str());
            return 1;
        }
    }
    engine::Log::SetEcho(true);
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
    const bool lengthGiven = options.frames || options.seconds;
    RunDrivers drivers(options, std::move(script), std::move(replay), lengthGiven, out);
    if (!headless) {
        status = RunWindow(options, drivers, out);
    } else {
        engine::World world(options.seed);
        engine::HeadlessHost host(world, options.frameTime);
        StartupTrace trace(out);
        content::BuildWorld(world);
        if (!options.quiet) trace.Sample(world);

        double defaultSeconds = 3.0;
        if (options.bot) defaultSeconds = kBotSeconds;
        // A script without a length runs until its last line is done.
        if (!options.scriptPath.empty()) defaultSeconds = 1e9;
        const std::uint64_t frames =
            options.frames
                ? *options.frames
                : engine::HeadlessHost::FramesFor(options.seconds.value_or(defaultSeconds), options.frameTime);

        drivers.Start(world);
        std::uint64_t ran = 0;
        for (; ran < frames; ++ran) {
            if (!drivers.BeforeFrame(world, options.frameTime)) break;
            store->RetryWaiting(SteadySeconds());
            host.Step();
            if (!options.quiet) trace.Sample(world);
        }
        if (!options.quiet)
            std::fprintf(out, "sandsweep: stopped after %llu frames (%.3f s of game time)%s\n",
                         static_cast<unsigned long long>(ran), world.time().time,
                         drivers.terminated() ? ", on SIGTERM" : "");
        status = drivers.Finish(world, ran, ran == frames);
    }
    status = CloseStore(*store, status);
    engine::Prefs::Install(nullptr);
    return status;
}

}  // namespace app
