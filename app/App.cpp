#include "app/App.hpp"

#include <csignal>
#include <memory>
#include <optional>

#include "app/Bot.hpp"
#include "app/InputRecord.hpp"
#include "app/Script.hpp"
#include "app/StartupTrace.hpp"
#include "app/WindowRun.hpp"
#include "app/StateDump.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/headless/HeadlessHost.hpp"
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/SavePath.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"

namespace app {
namespace {

volatile std::sig_atomic_t terminateAsked = 0;
extern "C" void AskToTerminate(int) { terminateAsked = 1; }

// Catches SIGTERM for the length of a run, so the run ends at a frame's edge and leaves its dump.
class TerminateWatch {
public:
    TerminateWatch() {
        terminateAsked = 0;
        previous_ = std::signal(SIGTERM, AskToTerminate);
    }
    ~TerminateWatch() { std::signal(SIGTERM, previous_ == SIG_ERR ? SIG_DFL : previous_); }
    TerminateWatch(const TerminateWatch&) = delete;
    TerminateWatch& operator=(const TerminateWatch&) = delete;
    bool asked() const { return terminateAsked != 0; }

private:
    void (*previous_)(int) = SIG_DFL;
};

// A bot left without a limit stops here, finished or not.
constexpr double kBotSeconds = 3600.0;

}  // namespace

int Run(const Options& given, std::FILE* out) {
    Options options = given;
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

        const bool lengthGiven = options.frames || options.seconds;
        double defaultSeconds = 3.0;
        if (options.bot) defaultSeconds = kBotSeconds;
        // A script without a length runs until its last line is done.
        if (script) defaultSeconds = 1e9;
        const std::uint64_t frames =
            options.frames ? *options.frames
                           : engine::HeadlessHost::FramesFor(options.seconds.value_or(defaultSeconds), options.frameTime);

        engine::Input& input = engine::Input::Of(world);
        if (!options.recordPath.empty()) input.StartRecording();
        if (replay) input.Play(replay->events);
        std::optional<ScriptPlayer> player;
        if (script) player.emplace(std::move(*script), options.scriptPath);
        std::optional<Bot> bot;
        if (options.bot) bot.emplace(world, options.quiet ? nullptr : out);

        TerminateWatch terminate;
        std::uint64_t ran = 0;
        for (; ran < frames; ++ran) {
            if (terminate.asked()) break;
            if (player) {
                player->BeforeFrame(input, world.time().time, options.frameTime);
                if (player->failed() || (player->done() && !lengthGiven)) break;
            }
            if (bot) {
                bot->BeforeFrame(input);
                if (bot->finished()) break;
            }
            host.Step();
            if (!options.quiet) trace.Sample(world);
        }
        // The run's last frame may be the one that finished the level.
        if (bot && !bot->finished() && ran == frames && !terminate.asked()) bot->BeforeFrame(input);
        if (!options.quiet)
            std::fprintf(out, "sandsweep: stopped after %llu frames (%.3f s of game time)%s\n",
                         static_cast<unsigned long long>(ran), world.time().time,
                         terminate.asked() ? ", on SIGTERM" : "");

        if (!options.recordPath.empty()) {
            InputRecord record;
            record.seed = options.seed;
            record.frameTime = options.frameTime;
            record.frames = ran;
            record.events = input.StopRecording();
            std::string error;
            if (!record.Save(options.recordPath, error)) {
                std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
                status = 1;
            }
        }
        if (!options.dumpPath.empty()) {
            const nlohmann::json dump = DumpState(world);
            std::string error;
            if (!WriteStateDump(dump, options.dumpPath, error)) {
                std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
                status = 1;
            } else if (!options.quiet) {
                std::fprintf(out, "sandsweep: state written to %s (hash %s)\n", options.dumpPath.c_str(),
                             dump["hash"].get<std::string>().c_str());
            }
        }
        if (player && player->failed()) {
            std::fprintf(stderr, "sandsweep: %s\n", player->failure().c_str());
            status = 1;
        } else if (bot && !bot->finished() && !terminate.asked()) {
            std::fprintf(stderr, "sandsweep: the bot did not finish the level in %.1f s of game time\n",
                         world.time().time);
            status = 1;
        }
        if (terminate.asked() && status == 0) status = 128 + SIGTERM;
    }
    engine::Prefs::Install(nullptr);
    return status;
}

}  // namespace app
