// Frame time, fixed step, unscaled time, time scale and the target frame rate, as the world keeps them.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
    // Seconds since the world started, scaled and unscaled. Doubles so long runs do not drift.
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float unscaledFrameTime = 0.0f;
    float timeScale = 1.0f;
    float fixedStepTime = 0.02f;
    // The most scaled time one frame may catch up with physics steps.
    float maximumFrameTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    std::uint64_t frameCount = 0;
    bool inPhysicsStep = false;

    // Scaled frame time; inside a physics step it reads as the fixed step, as physics code expects.
    float frameTime() const { return inPhysicsStep ? fixedStepTime : frameDelta; }
    float frameDelta = 0.0f;
};

}  // namespace engine
