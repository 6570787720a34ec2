// The headless host: runs a world at a fixed frame time (1/70 s unless told otherwise), so a run is
// deterministic for a seed and an input script. Nothing is drawn.
#pragma once
#include <cstdint>

#include "engine/core/World.hpp"

namespace engine {

class HeadlessHost {
public:
    static constexpr float kDefaultFrameTime = 1.0f / 70.0f;

    explicit HeadlessHost(World& world, float frameTime = kDefaultFrameTime);

    float frameTime() const { return frameTime_; }
    void SetFrameTime(float seconds);

    void Step() { world_.Frame(frameTime_); }
    void RunFrames(std::uint64_t frames);
    // As many whole frames as fit in the simulated seconds (a remainder under half a frame is dropped).
    std::uint64_t RunSeconds(double seconds);
    static std::uint64_t FramesFor(double seconds, float frameTime);

    World& world() { return world_; }

private:
    World& world_;
    float frameTime_;
};

}  // namespace engine
