// Input scripts: the finger and key events of a run, each tagged with the frame it reached the game,
// so a recorded session replays identically on the headless host. Depends on the key names only.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.hpp"

namespace engine {

struct InputEvent {
    enum class Type : std::uint8_t { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp };

    // Frames counted from the start of the recording or the playback: the first frame after it is 1.
    std::uint64_t frame = 0;
    Type type = Type::FingerDown;
    // Finger events only.
    int finger = 0;
    glm::vec2 position{0.0f};
    // Key events only.
    Key key = Key::Unknown;

    bool isFinger() const { return type == Type::FingerDown || type == Type::FingerMove || type == Type::FingerUp; }
    bool operator==(const InputEvent&) const = default;
};

struct InputScript {
    std::vector<InputEvent> events;

    // The frame of the last event: how long the host must run to play the whole script.
    std::uint64_t lastFrame() const;

    // One event a line: "<frame> down|move|up <finger> <x> <y>" or "<frame> keydown|keyup <key name>".
    // Blank lines and lines starting with '#' are skipped. Positions keep every bit of the float.
    std::string ToText() const;
    // Answers false and says which line is wrong when the text is not a script; out is left untouched then.
    static bool Parse(std::string_view text, InputScript& out, std::string& error);
};

}  // namespace engine
