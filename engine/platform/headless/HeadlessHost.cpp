/*
 * Drives a world by calling its frame step again and again with one fixed time, turning simulated
 * seconds into a frame count first.
 */
#include "engine/platform/headless/HeadlessHost.hpp"

#include <cassert>
#include <cmath>
#include <limits>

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
    // Written as negated comparisons so that NaN, which fails them all, also gives 0.
    if (!(seconds > 0.0) || !(frameTime > 0.0f)) return 0;
    // At 0.02 s a frame, 0.05 s is 2.5 frames and rounds up to 3.
    const double frames = std::round(seconds / static_cast<double>(frameTime));
    // A run longer than a frame counter holds runs as long as one can count.
    if (!(frames < 18446744073709551615.0)) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(frames);
}

std::uint64_t HeadlessHost::RunSeconds(double seconds) {
    std::uint64_t frames = FramesFor(seconds, frameTime_);
    RunFrames(frames);
    return frames;
}

}  // namespace engine
