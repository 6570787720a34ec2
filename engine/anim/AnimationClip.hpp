// Animation clips: shared, immutable assets holding keyed float tracks and events. A track names its
// target by a path relative to the animated object ("" is the object itself, "Panel/Icon" a
// descendant) and a property ("position.x", "scale.y", "angles.z", "active", or any
// name a component of the target answers to through Component::SetAnimatedFloat).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.hpp"

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Holds this key's value until the next key instead of easing towards it (a step).
    bool constant = false;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys that share a time make an instant jump.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Linear between keys, the first or last value outside them, 0 without keys.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

struct AnimationTrack {
    std::string path;
    std::string property;
    AnimationCurve curve;
};

class AnimationClip {
public:
    // Events are sorted by time and kept inside [0, length].
    AnimationClip(std::string name, float length, bool loop, std::vector<AnimationTrack> tracks,
                  std::vector<AnimationEvent> events);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    std::string name_;
    float length_;
    bool loop_;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
