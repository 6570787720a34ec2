// Input scripts for scripted runs: a line-based list of finger and key actions with their timing,
// played into the world's input exactly as a host's fingers would arrive. The text form:
//
//   # a comment; blank lines are skipped
//   at 1.5 down 0 540 960      finger 0 goes down at (540, 960) pixels, 1.5 s of game time into the run
//   move 0 600 900 over 0.5    finger 0 slides there in 0.5 s (without "over", in one frame)
//   up 0                       finger 0 lifts where it is
//   key space                  a key is pressed and let go (names as in the input record: space, a, left…)
//   wait 2                     the next line starts 2 s later
//   until standing-field 0 within 30   waits until it holds; the run fails after 30 s (default 60)
//
// Any line may start with "at T": it starts T seconds into the run, or at once when the lines before
// it took longer. Conditions of "until": standing-field N, holding-hose, gems N, money N (at least N),
// gate-paid N (the gate of field level N), level-finished.
#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace app {

struct ScriptLine {
    enum class Action { Down, Move, Up, Key, Wait, Until };
    enum class Condition { StandingField, HoldingHose, Gems, Money, GatePaid, LevelFinished };

    int number = 0;
    std::string text;
    std::optional<double> at;
    Action action = Action::Wait;
    int finger = 0;
    glm::vec2 position{0.0f};
    double seconds = 0.0;  // move: over; wait: how long; until: within
    engine::Key key = engine::Key::Unknown;
    Condition condition = Condition::StandingField;
    int argument = 0;
};

struct Script {
    std::vector<ScriptLine> lines;

    // Answers false with "NAME:LINE: what is wrong" in error when a line is not understood.
    static bool Parse(std::string_view text, const std::string& name, Script& out, std::string& error);
    // Reads and parses a file; a file that cannot be read is an error too.
    static bool Load(const std::string& path, Script& out, std::string& error);
};

// Whether an until-condition holds in the world as it is now.
bool ConditionHolds(ScriptLine::Condition condition, int argument);

class ScriptPlayer {
public:
    ScriptPlayer(Script script, std::string name);

    // Queues what is due by the end of the next frame; call before each frame with the world's time
    // now and the next frame's length.
    void BeforeFrame(engine::Input& input, double now, double frameTime);
    bool done() const { return next_ >= script_.lines.size() || failed(); }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    Script script_;
    std::string name_;
    std::size_t next_ = 0;
    double cursor_ = 0.0;
    // The line under way: a slide or a wait for a condition.
    bool running_ = false;
    double start_ = 0.0;
    glm::vec2 from_{0.0f};
    std::vector<std::pair<int, glm::vec2>> fingers_;
    std::string failure_;

    glm::vec2& FingerAt(int finger);
};

}  // namespace app
