// The input record of a run: every finger and key event with the frame it reached the game, and a
// header naming the seed, the frame time and the run's length, so that replaying it on the headless
// host reproduces the run bit for bit. The events are the input script's text form:
//
//   # sandsweep input record
//   # seed 1
//   # frame-time 0.0142857144
//   # frames 4200
//   12 down 0 540 600
//   13 move 0 600 650
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/InputScript.hpp"

namespace app {

struct InputRecord {
    std::optional<std::uint64_t> seed;
    std::optional<float> frameTime;
    std::optional<std::uint64_t> frames;
    engine::InputScript events;

    std::string ToText() const;
    // Answers false with "PATH: what is wrong" in error.
    static bool Load(const std::string& path, InputRecord& out, std::string& error);
    bool Save(const std::string& path, std::string& error) const;
};

}  // namespace app
