// What drives and records a run, the same on every host: an input script, a replayed record or the
// autoplayer before each frame; the input record and the state dump at the end; SIGTERM ending the
// run at a frame's edge.
#pragma once
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/Bot.hpp"
#include "app/Cli.hpp"
#include "app/InputRecord.hpp"
#include "app/Script.hpp"
#include "engine/core/World.hpp"

namespace app {

class RunDrivers {
public:
    // The script and the replay are already read and checked. `lengthGiven`: the run has a set length,
    // so a script that is done does not end it.
    RunDrivers(const Options& options, std::optional<Script> script, std::optional<InputRecord> replay,
               bool lengthGiven, std::FILE* out);
    ~RunDrivers();
    RunDrivers(const RunDrivers&) = delete;
    RunDrivers& operator=(const RunDrivers&) = delete;

    // Once the world is built: recording and replay start, the script and the bot take their places.
    void Start(engine::World& world);
    // Before each game frame of the given length; false when the run ends here instead (a script
    // failed or is done, the bot finished the level, SIGTERM came).
    bool BeforeFrame(engine::World& world, double frameTime);
    bool terminated() const;
    // After the last frame: the record and the dump written. `ranOut`: the run used all its frames.
    // Answers the exit status.
    int Finish(engine::World& world, std::uint64_t frames, bool ranOut);

private:
    const Options& options_;
    std::optional<Script> script_;
    std::optional<InputRecord> replay_;
    bool lengthGiven_;
    std::FILE* out_;
    std::optional<ScriptPlayer> player_;
    std::optional<Bot> bot_;
    void (*previousTerminate_)(int) = SIG_DFL;
};

}  // namespace app
