/*
 * Turns a finger drag into a heading, a short turn, a damped step and a ground velocity. The
 * functions hold no state, so the caller must pass SmoothTurn the same velocity variable every
 * frame.
 */
#include "game/player/PlayerMotion.hpp"

#include <algorithm>
#include <cmath>

namespace game::motion {

constexpr float kRadToDeg = 57.29578f;

glm::vec3 DragDirection(glm::vec2 drag) {
    glm::vec3 d(drag.x, 0.0f, drag.y);
    float length = glm::length(d);
    return length > 0.00001f ? d / length : glm::vec3(0.0f);
}

float TargetHeading(glm::vec3 direction, float cameraYaw) {
    return std::atan2(direction.x, direction.z) * kRadToDeg + cameraYaw;
}

// The goal may leave 0 to 360 so that the turn crosses zero the short way: from 350 to 10, d is
// -340, r is 20 and the goal is 370.
float ShortestGoal(float current, float target) {
    float d = target - current;
    float r = std::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (r > 180.0f) r -= 360.0f;
    return current + r;
}

float SmoothTurn(float current, float goal, float& velocity, float smoothTime, float frameTime) {
    float t = std::max(0.0001f, smoothTime);
    float omega = 2.0f / t;
    float x = omega * frameTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float c = current - goal;
    float temp = (velocity + omega * c) * frameTime;
    velocity = (velocity - omega * temp) * k;
    float result = goal + (c + temp) * k;
    // A step that passes the goal is pulled back onto it and loses its velocity, so the turn does
    // not swing past.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

glm::vec3 RunVelocity(float heading, float speed) {
    float r = heading / kRadToDeg;
    return glm::vec3(std::sin(r), 0.0f, std::cos(r)) * speed;
}

}  // namespace game::motion
