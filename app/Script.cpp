/*
 * Reads a text of timed input actions into lines and plays them into the world's input frame by
 * frame. Parse splits each line into words, lets ReadAction fill in the action, and checks finger
 * use and times across lines, so those mistakes show before the run starts. ScriptPlayer then
 * keeps a position in the list and a cursor, the game time at which the line before ended. Each
 * BeforeFrame call starts as many lines as fall due, and a slide or an "until" may stay under way
 * over many calls.
 */
#include "app/Script.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/Cli.hpp"
#include "app/TextFile.hpp"
#include "app/WorldView.hpp"
#include "engine/input/Key.hpp"

namespace app {
namespace {

// The whole word must be a number: "1.5x" is refused because strtod stops at the x. Words such as
// "inf" and "nan" parse without an error, hence the finite test. On failure out keeps its value.
bool Number(const std::string& word, double& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Accepts 0 to 1000000 in base 10, so "010" is ten, while "-1" and "1e3" are refused.
bool Whole(const std::string& word, int& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// A time within the longest run the command line allows.
bool TimeSpan(const std::string& word, double& out, bool zeroAllowed) {
    return Number(word, out) && (zeroAllowed ? out >= 0 : out > 0) && out <= kMaxSeconds;
}

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", s);
    return buffer;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// takesNumber tells ReadAction whether a number must stand between the condition's name and an
// optional "within".
struct ConditionName {
    const char* name;
    ScriptLine::Condition condition;
    bool takesNumber;
};
constexpr ConditionName kConditions[] = {
    {"standing-field", ScriptLine::Condition::StandingField, true},
    {"holding-hose", ScriptLine::Condition::HoldingHose, false},
    {"gems", ScriptLine::Condition::Gems, true},
    {"money", ScriptLine::Condition::Money, true},
    {"gate-paid", ScriptLine::Condition::GatePaid, true},
    {"level-finished", ScriptLine::Condition::LevelFinished, false},
};

constexpr double kDefaultWithin = 60.0;

// Reads the words of one line after its optional "at"; answers the fault, empty when the line is good.
std::string ReadAction(const std::vector<std::string>& w, std::size_t i, ScriptLine& line) {
    // i is 0 for a plain line and 2 after "at T", so this catches a line holding nothing but its
    // time.
    if (i >= w.size()) return "\"at\" needs an action after its time";
    const std::string action = Lower(w[i]);
    // Counts the action word too: "down 0 540 600" gives 4, and "move 0 600 900 over 0.5" gives 6.
    const std::size_t n = w.size() - i;
    if (action == "down" || action == "move") {
        line.action = action == "down" ? ScriptLine::Action::Down : ScriptLine::Action::Move;
        double x = 0, y = 0;
        const bool slide = action == "move" && n == 6;
        // Far off the screen is still a position; past a float's range it is not.
        constexpr double kFarthest = 1e6;
        // The count is tested first, and the short circuit keeps the word reads after it inside
        // the vector.
        if (!(n == 4 || slide) || !Whole(w[i + 1], line.finger) || !Number(w[i + 2], x) || !Number(w[i + 3], y) ||
            std::fabs(x) > kFarthest || std::fabs(y) > kFarthest)
            return action == "down" ? "expected \"down FINGER X Y\" (a finger number and pixels)"
                                    : "expected \"move FINGER X Y\" or \"move FINGER X Y over SECONDS\"";
        line.position = {static_cast<float>(x), static_cast<float>(y)};
        if (slide) {
            if (Lower(w[i + 4]) != "over" || !TimeSpan(w[i + 5], line.seconds, true))
                return "expected \"over SECONDS\" after the position, with seconds from 0 to 1000000";
        }
        return {};
    }
    if (action == "up") {
        line.action = ScriptLine::Action::Up;
        if (n != 2 || !Whole(w[i + 1], line.finger)) return "expected \"up FINGER\"";
        return {};
    }
    if (action == "key") {
        line.action = ScriptLine::Action::Key;
        std::optional<engine::Key> key = n == 2 ? engine::KeyFromName(Lower(w[i + 1])) : std::nullopt;
        if (!key || *key == engine::Key::Unknown)
            return "expected \"key NAME\" with a known key (space, enter, a, left…)";
        line.key = *key;
        return {};
    }
    if (action == "wait") {
        line.action = ScriptLine::Action::Wait;
        if (n != 2 || !TimeSpan(w[i + 1], line.seconds, true))
            return "expected \"wait SECONDS\" with seconds from 0 to 1000000";
        return {};
    }
    if (action == "until") {
        line.action = ScriptLine::Action::Until;
        if (n < 2) return "expected \"until CONDITION\"";
        const std::string name = Lower(w[i + 1]);
        const ConditionName* found = nullptr;
        for (const ConditionName& c : kConditions)
            if (name == c.name) found = &c;
        if (!found)
            return "unknown condition '" + w[i + 1] +
                   "' (standing-field N, holding-hose, gems N, money N, gate-paid N, level-finished)";
        line.condition = found->condition;
        // k is the next unread word. For "until gems 5 within 30" it goes from 2 to 3 past the
        // number, and then 3 + 2 equals the 5 words, so nothing may follow the seconds.
        std::size_t k = i + 2;
        if (found->takesNumber) {
            if (k >= w.size() || !Whole(w[k], line.argument))
                return std::string("\"") + found->name + "\" needs a whole number";
            ++k;
        }
        line.seconds = kDefaultWithin;
        if (k < w.size()) {
            if (Lower(w[k]) != "within" || k + 2 != w.size() || !TimeSpan(w[k + 1], line.seconds, false))
                return "expected \"within SECONDS\" (above 0, at most 1000000) at the end of the condition";
        }
        return {};
    }
    return "unknown action '" + w[i] + "' (down, move, up, key, wait, until)";
}

}  // namespace

// Fills a local script and hands it over only at the end, so a faulty text leaves out untouched.
// Blank and comment lines are counted as well, which keeps the numbers in errors those of the
// text.
bool Script::Parse(std::string_view text, const std::string& name, Script& out, std::string& error) {
    Script parsed;
    std::istringstream lines{std::string(text)};
    std::string raw;
    int number = 0;
    // Which fingers the lines above left down, and when they end, while no "until" makes it unknowable.
    std::vector<int> down;
    double cursor = 0.0;
    bool timeKnown = true;
    while (std::getline(lines, raw)) {
        ++number;
        // getline leaves the carriage return of a CRLF line in place, and it would otherwise end
        // up in the text kept for messages.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        ScriptLine line;
        line.number = number;
        line.text = raw;
        std::size_t i = 0;
        if (Lower(w[0]) == "at") {
            double at = 0;
            if (w.size() < 2 || !TimeSpan(w[1], at, true))
                return fail("expected \"at SECONDS\" with seconds from 0 to 1000000");
            // With "at 1 down 0 5 5" and then "move 0 9 9 over 0.5" the cursor stands at 1.5, so a
            // following "at 1.2" is refused. After an "until" the real time depends on the world
            // and the test is dropped. The small margin absorbs rounding in the summed times.
            if (timeKnown && at + 1e-9 < cursor)
                return fail("at " + w[1] + " s is before the line above ends (" + Seconds(cursor) + " s)");
            line.at = at;
            i = 2;
        }
        if (std::string what = ReadAction(w, i, line); !what.empty()) return fail(what);

        // A later start moves the cursor first, so that the length of a slide or wait is added to
        // the time it really begins.
        if (line.at) cursor = std::max(cursor, *line.at);
        const bool isDown = std::find(down.begin(), down.end(), line.finger) != down.end();
        // A finger must be put down before it moves or lifts, and cannot go down twice without
        // lifting. The player relies on this to know where a finger is when a slide starts.
        switch (line.action) {
            case ScriptLine::Action::Down:
                if (isDown) return fail("finger " + std::to_string(line.finger) + " is already down");
                down.push_back(line.finger);
                break;
            case ScriptLine::Action::Move:
                if (!isDown) return fail("finger " + std::to_string(line.finger) + " is not down");
                cursor += line.seconds;
                break;
            case ScriptLine::Action::Up:
                if (!isDown) return fail("finger " + std::to_string(line.finger) + " is not down");
                down.erase(std::find(down.begin(), down.end(), line.finger));
                break;
            case ScriptLine::Action::Wait:
                cursor += line.seconds;
                break;
            case ScriptLine::Action::Until:
                timeKnown = false;
                break;
            case ScriptLine::Action::Key:
                break;
        }
        parsed.lines.push_back(std::move(line));
    }
    out = std::move(parsed);
    return true;
}

// The path doubles as the name that Parse puts before the line number in its errors.
bool Script::Load(const std::string& path, Script& out, std::string& error) {
    std::string s;
    if (!ReadTextFile(path, "is not a text file", s, error)) return false;
    return Parse(s, path, out, error);
}

// Gems and money hold at the argument or above, while the standing field must match it exactly. A
// gate whose level is not among the fields counts as unpaid.
bool ConditionHolds(ScriptLine::Condition condition, int argument) {
    switch (condition) {
        case ScriptLine::Condition::StandingField:
            return StandingField() == argument;
        case ScriptLine::Condition::HoldingHose: {
            game::RopeLengthChecker* hose = CarriedHose();
            return hose != nullptr;
        }
        case ScriptLine::Condition::Gems:
            return Gems() >= argument;
        case ScriptLine::Condition::Money:
            return Money() >= argument;
        case ScriptLine::Condition::GatePaid:
            for (const FieldView& f : Fields())
                if (f.levelIndex == argument) return f.gatePaid;
            return false;
        case ScriptLine::Condition::LevelFinished:
            return LevelFinished();
    }
    return false;
}

ScriptPlayer::ScriptPlayer(Script script, std::string name) : script_(std::move(script)), name_(std::move(name)) {}

// Adds an unseen finger at (0, 0). The reference points into a vector that a later call may grow,
// so use it at once and do not keep it.
glm::vec2& ScriptPlayer::FingerAt(int finger) {
    for (auto& f : fingers_)
        if (f.first == finger) return f.second;
    fingers_.emplace_back(finger, glm::vec2(0.0f));
    return fingers_.back().second;
}

void ScriptPlayer::BeforeFrame(engine::Input& input, double now, double frameTime) {
    // A line is due in the first frame that reaches its time.
    const double frameEnd = now + frameTime + 1e-9;
    // One call may play several lines: a "continue" below goes on to the next line within the same
    // frame, and a return leaves the rest for a later call. A failure also ends the loop for good,
    // through done().
    while (!done()) {
        const ScriptLine& line = script_.lines[next_];
        if (!running_) {
            // An "at" earlier than the cursor starts at once. The cursor holds scripted times
            // rather than frame times, so two waits of 0.5 s add up to 1 s whatever the frame
            // length.
            const double start = std::max(cursor_, line.at.value_or(cursor_));
            if (start > frameEnd) return;
            start_ = start;
            switch (line.action) {
                case ScriptLine::Action::Down:
                    input.FingerDown(line.finger, line.position);
                    FingerAt(line.finger) = line.position;
                    cursor_ = start;
                    ++next_;
                    continue;
                case ScriptLine::Action::Up:
                    input.FingerUp(line.finger, FingerAt(line.finger));
                    cursor_ = start;
                    ++next_;
                    continue;
                case ScriptLine::Action::Key:
                    // The input keeps the release for the frame after the press.
                    input.KeyDown(line.key);
                    input.KeyUp(line.key);
                    cursor_ = start;
                    ++next_;
                    continue;
                case ScriptLine::Action::Wait:
                    // Nothing is queued for a wait; the moved cursor makes the next line's start
                    // fall later.
                    cursor_ = start + line.seconds;
                    ++next_;
                    continue;
                case ScriptLine::Action::Move:
                    // Taken once at the start, so every step of the slide is measured from the
                    // same point. With running_ set, later calls skip the start block.
                    from_ = FingerAt(line.finger);
                    running_ = true;
                    break;
                case ScriptLine::Action::Until:
                    // Looked at from the world as the frame before left it; the deadline counts from the start.
                    running_ = true;
                    break;
            }
        }
        if (line.action == ScriptLine::Action::Move) {
            // A slide moves from the frame after the one it starts in, so it is never cut short.
            if (line.seconds > 0 && frameEnd - start_ < frameTime * 0.5) return;
            const double end = start_ + line.seconds;
            const double f = line.seconds > 0 ? std::clamp((frameEnd - start_) / line.seconds, 0.0, 1.0) : 1.0;
            // The last step takes the target itself, so rounding cannot leave the finger slightly
            // off it.
            const glm::vec2 p = f >= 1.0 ? line.position : from_ + (line.position - from_) * static_cast<float>(f);
            input.FingerMove(line.finger, p);
            FingerAt(line.finger) = p;
            if (f < 1.0) return;
            // The slide's scripted end, not the frame's: a slide ending at 2.0 in a frame that
            // ends at 2.05 lets the next line start at 2.0, still in this call.
            cursor_ = end;
        } else {
            if (!ConditionHolds(line.condition, line.argument)) {
                // Reached only when the condition does not hold, so one that comes true in the
                // very frame the time runs out still passes. Started at 10 with 30 s allowed, it
                // fails in the first call whose now is past 40.
                if (now > start_ + line.seconds + 1e-9) {
                    failure_ = name_ + ":" + std::to_string(line.number) + ": \"" + line.text +
                               "\" did not hold within " + Seconds(line.seconds) + " s";
                }
                return;
            }
            // The lines after it count from the moment the condition was seen to hold. now can be
            // slightly before start_, since a line may start inside the coming frame, and the
            // cursor must not go back.
            cursor_ = std::max(now, start_);
        }
        // Cleared together with the step to the next line, or that line would skip its own start
        // block and run with the old start_.
        running_ = false;
        ++next_;
    }
}

}  // namespace app
