// The one per-world service that advances every animator once a frame, in the animation phase.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/World.hpp"

namespace engine {

class Animator;

class AnimatorSystem : public World::ServiceBase {
public:
    explicit AnimatorSystem(World& world);
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // The world's system, made on first use.
    static AnimatorSystem& For(World& world);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t animatorCount() const;

    // Runs from the world's animation phase.
    void Update();

private:
    World& world_;
    std::vector<Animator*> animators_;
    bool dirty_ = false;
};

}  // namespace engine
