#include "engine/platform/headless/HeadlessHost.hpp"

#include <cassert>
#include <cmath>

namespace engine {

HeadlessHost::HeadlessHost(World& world, float frameTime) : world_(world), frameTime_(frameTime) {
    assert(frameTime > 0.0f);
}

void HeadlessHost::SetFrameTime(float seconds) {
    assert(seconds > 0.0f);
    frameTime_ = seconds;
}

void HeadlessHost::RunFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) Step();
}

std::uint64_t HeadlessHost::FramesFor(double seconds, float frameTime) {
    if (seconds <= 0.0) return 0;
    return static_cast<std::uint64_t>(std::llround(seconds / static_cast<double>(frameTime)));
}

std::uint64_t HeadlessHost::RunSeconds(double seconds) {
    std::uint64_t frames = FramesFor(seconds, frameTime_);
    RunFrames(frames);
    return frames;
}

}  // namespace engine
