// Small pieces the animation tests share: a frame step, one-track clips and a component that records
// what an animator hands it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEvent.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/core/World.hpp"

namespace engine::animtest {

constexpr float kDt = 1.0f / 70.0f;

inline void RunFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(kDt);
}

// One property moving linearly from `from` to `to` over `seconds`.
inline AnimationClipPtr Ramp(std::string name, std::string property, float from, float to, float seconds,
                             bool loop = false) {
    return AnimationClipBuilder(std::move(name)).Key("", property, 0.0f, from).Key("", property, seconds, to).Loop(loop).Build();
}

// One property held at `value`.
inline AnimationClipPtr Hold(std::string name, std::string property, float value) {
    return AnimationClipBuilder(std::move(name)).Key("", property, 0.0f, value).Build();
}

inline Animator& AddAnimator(SceneObject& object, AnimatorControllerPtr controller) {
    auto& animator = object.AddComponent<Animator>();
    animator.controller = std::move(controller);
    return animator;
}

// Answers to one float property name and records the clip events it receives.
class Probe : public Component {
public:
    explicit Probe(std::string property = "alpha") : property_(std::move(property)) {}

    bool SetAnimatedFloat(const std::string& property, float v) override {
        if (property != property_) return false;
        value = v;
        ++writes;
        return true;
    }
    void OnAnimationEvent(const AnimationEvent& event) override {
        events.push_back(event.functionName);
        last = event;
    }

    float value = 0.0f;
    int writes = 0;
    std::vector<std::string> events;
    AnimationEvent last;

private:
    std::string property_;
};

}  // namespace engine::animtest
