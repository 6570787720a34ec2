#include "engine/anim/AnimatorSystem.hpp"

#include "engine/anim/Animator.hpp"

namespace engine {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    // Services live as long as their world, so the system never outlives this.
    world_.AddSystem(FramePhase::Animate, [this] { Update(); });
}

AnimatorSystem& AnimatorSystem::For(World& world) {
    if (auto* existing = world.Service<AnimatorSystem>()) return *existing;
    return world.AddService<AnimatorSystem>(world);
}

void AnimatorSystem::Add(Animator& animator) {
    animator.systemIndex_ = animators_.size();
    animators_.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    // Left as a hole so an update in progress keeps its indices; closed after the update.
    if (animator.systemIndex_ < animators_.size() && animators_[animator.systemIndex_] == &animator) {
        animators_[animator.systemIndex_] = nullptr;
        dirty_ = true;
    }
}

std::size_t AnimatorSystem::animatorCount() const {
    std::size_t n = 0;
    for (const Animator* a : animators_)
        if (a) ++n;
    return n;
}

void AnimatorSystem::Update() {
    const Time& time = world_.time();
    // Animators made by this update's event handlers wait for the next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->isRunning()) continue;
        a->Advance(a->updateMode == AnimatorUpdateMode::Unscaled ? time.unscaledFrameTime : time.frameTime());
    }
    if (dirty_) {
        std::size_t out = 0;
        for (Animator* a : animators_)
            if (a) {
                a->systemIndex_ = out;
                animators_[out++] = a;
            }
        animators_.resize(out);
        dirty_ = false;
    }
}

}  // namespace engine
