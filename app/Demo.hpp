// The demo walk: one finger held down steers the character from the start to the hose station, over
// the first field's sand in a loop while it digs, and past the sell point, again and again.
#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/World.hpp"

namespace app {

class DemoWalk {
public:
    DemoWalk();
    // Queues this frame's finger event for a screen of the given size.
    void Step(engine::World& world, int width, int height);
    std::size_t waypoint() const { return next_; }

private:
    std::vector<glm::vec2> path_;
    std::size_t next_ = 0;
    bool down_ = false;
    int held_ = 0;
};

}  // namespace app
