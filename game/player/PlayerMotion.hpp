// The running arithmetic as pure functions: heading from a drag and the camera's yaw, the shortest
// turn, and the damped turn step. Angles in degrees; a heading h points along (sin h, 0, cos h).
#pragma once
#include <glm/glm.hpp>

namespace game::motion {

// (drag x, 0, drag y) normalised, or zero when shorter than 0.00001.
glm::vec3 DragDirection(glm::vec2 drag);
// The heading of a direction on the ground, plus the camera's yaw.
float TargetHeading(glm::vec3 direction, float cameraYaw);
// current + the shortest signed turn to target (in (-180, 180]).
float ShortestGoal(float current, float target);
// One critically damped step from current toward goal; reads and updates velocity.
float SmoothTurn(float current, float goal, float& velocity, float smoothTime, float frameTime);
// The velocity of running along a heading.
glm::vec3 RunVelocity(float heading, float speed);

}  // namespace game::motion
