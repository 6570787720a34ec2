// The arithmetic the game spells out: yaw from a direction, damped angle smoothing, move-towards,
// angle between vectors, ping-pong, repeat. Angles in degrees.
#pragma once
#include <glm/glm.hpp>

namespace engine::math {

constexpr float kEpsilon = 1e-5f;

float Repeat(float t, float length);
float Bounce(float t, float length);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float StepTowards(float current, float target, float maxDelta);
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
// Yaw in degrees of a direction on the ground plane: 0 along +z, 90 along +x.
float YawFromDirection(glm::vec3 direction);
glm::vec3 DirectionFromYaw(float yawDegrees);
// Unsigned angle between two vectors, in [0, 180]; 0 when either is zero.
float Angle(glm::vec3 a, glm::vec3 b);
glm::vec3 StepTowards(glm::vec3 current, glm::vec3 target, float maxDistance);
// Critically damped smoothing of an angle (the shortest way round), as a spring with smoothTime.
float DampAngle(float current, float target, float& velocity, float smoothTime, float frameTime, float maxSpeed = 1e30f);
float Damp(float current, float target, float& velocity, float smoothTime, float frameTime, float maxSpeed = 1e30f);

}  // namespace engine::math
