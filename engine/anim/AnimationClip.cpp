#include "engine/anim/AnimationClip.hpp"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys authored at the same time keep their order and make a clean jump.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key after `time`; the one before it starts the segment (the last of any keys sharing a time).
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (a.constant) return a.value;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float u = (time - a.time) / span;
    return a.value + (b.value - a.value) * u;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop, std::vector<AnimationTrack> tracks,
                             std::vector<AnimationEvent> events)
    : name_(std::move(name)),
      length_(std::max(0.0f, length)),
      loop_(loop),
      tracks_(std::move(tracks)),
      events_(std::move(events)) {
    for (auto& e : events_) e.time = std::clamp(e.time, 0.0f, length_);
    std::stable_sort(events_.begin(), events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace engine
