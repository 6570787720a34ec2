// Steers the player with one finger held down, towards each point in turn: the world's camera looks
// along +z, so a drag's x and y are the world's x and z.
#pragma once
#include <glm/glm.hpp>

#include "game/player/Player.hpp"
#include "tests/testkit/TestKit.hpp"

namespace e2e {

class FingerWalker {
public:
    explicit FingerWalker(testkit::TestWorld& t, glm::vec2 origin = {540.0f, 600.0f}) : t_(t), origin_(origin) {}

    // Frames until the player is within `tolerance` of the goal on the ground; answers whether it got there.
    bool WalkTo(glm::vec2 goal, float tolerance = 0.3f, int maxFrames = 3000) {
        if (!down_) t_.FingerDown(0, origin_);
        down_ = true;
        for (int i = 0; i < maxFrames; ++i) {
            glm::vec3 p = game::Player::instance->transform().worldPosition();
            glm::vec2 d = goal - glm::vec2(p.x, p.z);
            if (glm::length(d) < tolerance) return true;
            t_.FingerMove(0, origin_ + glm::normalize(d) * 120.0f);
        }
        return false;
    }
    void Lift() {
        if (down_) t_.FingerUp(0);
        down_ = false;
    }

private:
    testkit::TestWorld& t_;
    glm::vec2 origin_;
    bool down_ = false;
};

}  // namespace e2e
