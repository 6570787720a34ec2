/*
 * Steers a run from outside the world: input goes in before each frame, files and an exit status
 * come out at the end. Start needs the built world and comes before the first BeforeFrame, and
 * Finish follows the last frame. The script player and the bot both act through the world's one
 * Input, which also does the recording. SIGTERM only sets a flag, which BeforeFrame reads so that
 * the run stops between frames.
 */
#include "app/RunDrivers.hpp"

#include "app/StateDump.hpp"
#include "engine/input/Input.hpp"

namespace app {
namespace {
// A type that a signal handler may portably write. The flag is process-wide, not one per
// RunDrivers.
volatile std::sig_atomic_t terminateAsked = 0;
extern "C" void AskToTerminate(int) { terminateAsked = 1; }
}  // namespace

RunDrivers::RunDrivers(const Options& options, std::optional<Script> script, std::optional<InputRecord> replay,
                       bool lengthGiven, std::FILE* out)
    : options_(options), script_(std::move(script)), replay_(std::move(replay)), lengthGiven_(lengthGiven), out_(out) {
    // Cleared before the handler goes in, so a signal from an earlier run does not end this one.
    terminateAsked = 0;
    previousTerminate_ = std::signal(SIGTERM, AskToTerminate);
}

RunDrivers::~RunDrivers() { std::signal(SIGTERM, previousTerminate_ == SIG_ERR ? SIG_DFL : previousTerminate_); }

bool RunDrivers::terminated() const { return terminateAsked != 0; }

void RunDrivers::Start(engine::World& world) {
    engine::Input& input = engine::Input::Of(world);
    if (!options_.recordPath.empty()) input.StartRecording();
    if (replay_) input.Play(replay_->events);
    // The script is moved out here, so Start is good for one call.
    if (script_) player_.emplace(std::move(*script_), options_.scriptPath);
    if (options_.bot) bot_.emplace(world, options_.quiet ? nullptr : out_);
}

bool RunDrivers::BeforeFrame(engine::World& world, double frameTime) {
    if (terminated()) return false;
    engine::Input& input = engine::Input::Of(world);
    if (player_) {
        player_->BeforeFrame(input, world.time().time, frameTime);
        // done() is also true after a failure, so failed() is asked by itself to end a run of set
        // length too.
        if (player_->failed() || (player_->done() && !lengthGiven_)) return false;
    }
    if (bot_) {
        bot_->BeforeFrame(input);
        if (bot_->finished()) return false;
    }
    return true;
}

int RunDrivers::Finish(engine::World& world, std::uint64_t frames, bool ranOut) {
    engine::Input& input = engine::Input::Of(world);
    // The run's last frame may be the one that finished the level.
    if (bot_ && !bot_->finished() && ranOut && !terminated()) bot_->BeforeFrame(input);
    int status = 0;
    if (!options_.recordPath.empty()) {
        InputRecord record;
        record.seed = options_.seed;
        record.frameTime = options_.frameTime;
        record.frames = frames;
        record.events = input.StopRecording();
        std::string error;
        // A failed save sets the status but does not return, so the state dump is still attempted.
        if (!record.Save(options_.recordPath, error)) {
            std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
            status = 1;
        }
    }
    if (!options_.dumpPath.empty()) {
        const nlohmann::json dump = DumpState(world);
        std::string error;
        if (!WriteStateDump(dump, options_.dumpPath, error)) {
            std::fprintf(stderr, "sandsweep: %s\n", error.c_str());
            status = 1;
        } else if (!options_.quiet) {
            std::fprintf(out_, "sandsweep: state written to %s (hash %s)\n", options_.dumpPath.c_str(),
                         dump["hash"].get<std::string>().c_str());
        }
    }
    if (player_ && player_->failed()) {
        std::fprintf(stderr, "sandsweep: %s\n", player_->failure().c_str());
        status = 1;
    } else if (bot_ && !bot_->finished() && !terminated()) {
        std::fprintf(stderr, "sandsweep: the bot did not finish the level in %.1f s of game time\n", world.time().time);
        status = 1;
    }
    // The shell's convention for an end by signal: 128 + 15 = 143. An earlier error keeps its
    // status of 1.
    if (terminated() && status == 0) status = 128 + SIGTERM;
    return status;
}

}  // namespace app
