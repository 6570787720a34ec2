/*
 * Scalar, angle and vector helpers that keep no state of their own: the velocity in Damp belongs
 * to the caller, who passes the same variable back each step. DeltaAngle wraps with Repeat, and
 * DampAngle uses it to move the target next to the current value before calling Damp.
 */
#include "engine/core/Math.hpp"

#include <algorithm>
#include <cmath>

namespace engine::math {

float Repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // Rounding down wraps negative values upwards: -30 with length 360 gives 330. The clamp
    // catches rounding just outside the range.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Bounce(float t, float length) {
    // Folds a cycle of double length: with length 2, t = 3 gives 2 - |3 - 2| = 1, on the way back
    // down.
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float StepTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float YawFromDirection(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

glm::vec3 DirectionFromYaw(float yawDegrees) {
    float r = glm::radians(yawDegrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

float Angle(glm::vec3 a, glm::vec3 b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

glm::vec3 StepTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
    glm::vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

float Damp(float current, float target, float& velocity, float smoothTime, float frameTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * frameTime;
    // A cheap approximation of e^-x.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * frameTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the goal.
    if ((original - current > 0.0f) == (output > original)) {
        output = original;
        velocity = frameTime > 0.0f ? (output - original) / frameTime : 0.0f;
    }
    return output;
}

float DampAngle(float current, float target, float& velocity, float smoothTime, float frameTime, float maxSpeed) {
    // 350 towards 10 becomes 350 towards 370, so the result can leave the range 0 to 360.
    target = current + DeltaAngle(current, target);
    return Damp(current, target, velocity, smoothTime, frameTime, maxSpeed);
}

}  // namespace engine::math
