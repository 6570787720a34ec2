// A gem lying in the level: touched by a collector volume (tag "GemCollector") it waits a tenth of a
// second, then flies to the collector, speeding up as it closes in and wobbling about its aim point;
// on arrival it adds one gem through the gem counter, plays the pickup sound and switches itself off.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace game {

class SmoothMoveToTarget : public engine::Component {
public:
    using Arrived = std::function<void()>;

    inline static const std::string kCollectorTag = "GemCollector";
    static constexpr float kFollowDelay = 0.1f;
    static constexpr float kPickupDistance = 0.2f;
    static constexpr float kMinSpeedFactor = 0.4f;
    static constexpr float kDestroyDelay = 0.25f;

    bool isFollowingTarget = false;
    engine::Ref<engine::Transform> target;
    // Half-width of the aim point's wobble on x and z.
    float _randomPosRange = 0.1f;
    float maxSpeed = 25.0f;
    float currentSpeed = 0.0f;
    // From the gem to the collector when the flight started.
    float totalDistance = 0.0f;

    engine::Routine DelayFollow(engine::Ref<engine::Transform> other);
    void StartFollow(engine::Transform& newTarget);
    // An ending that removes the gem instead of switching it off; the pickup itself does not use it.
    void TargetArrived();
    engine::Routine ArrivalBehaviour();

    void OnOverlapBegin(engine::Collider& other) override;
    void OnFrame() override;

private:
    void Collect();

    std::vector<Arrived> OnArrived;
};

}  // namespace game
