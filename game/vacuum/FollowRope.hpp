// A suction sphere: travels the carried hose's path from the character to the station, growing in at
// the start and shrinking away in its last second, then switches itself off for reuse.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/rope/RopePathSmoother.hpp"

namespace game {

class FollowRope : public engine::Component {
public:
    float ropePosition = 0.0f;
    engine::Ref<engine::RopePathSmoother> ropeSmoother;
    float time = 3.0f;
    float eTime = 0.0f;

    void OnSwitchedOn() override;
    void OnLateFrame() override;

    static constexpr float kFullScale = 0.5f;
    // The sphere's uniform scale eTime seconds into a travel of `travelTime` seconds.
    static float ScaleAt(float eTime, float travelTime);
};

}  // namespace game
