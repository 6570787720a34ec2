// Prints, line by line, what the opening of the game does: the cover, the windows, the stored
// current level and the guidance line, each as it changes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace app {

class StartupTrace {
public:
    explicit StartupTrace(std::FILE* out) : out_(out) {}
    // Looks at the world after each frame (and once before the first).
    void Sample(engine::World& world);

private:
    struct WindowState {
        std::string label;
        std::uint64_t showId = 0;
        std::uint64_t hideId = 0;
        int shown = -1;
    };
    void Print(const engine::World& world, const std::string& text);

    std::FILE* out_;
    std::vector<WindowState> windows_;
    int storedLevel_ = -1000000;
    int lineActive_ = -1;
    int publisherCalls_ = 0;
};

}  // namespace app
