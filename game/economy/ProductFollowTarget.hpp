// Pulls its object towards a target, speeding up by a fixed step each frame and never overshooting,
// until it is close enough to count as arrived.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class ProductFollowTarget : public engine::Component {
public:
    static constexpr float kAcceleration = 0.1f;
    static constexpr float kArrivalDistance = 0.2f;

    bool isFollowingTarget = false;
    engine::Ref<engine::Transform> target;
    // Units per frame. Kept between follows, so a product sent off again leaves at the speed it had.
    float speed = 0.0f;

    void StartFollow(engine::Transform* newTarget);

    // Steps are per frame on purpose: the pull looks the same at any frame rate the game is held to.
    void OnFrame() override;
};

}  // namespace game
