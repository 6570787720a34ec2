// Runs the RopeSolver on the same object once per physics step, in the world's simulation phase, while
// this component is enabled; disabled, its ropes freeze where they are. Depends on the engine core.
#pragma once
#include <cstddef>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class RopeSolver;

class RopeFixedUpdater : public Component {
public:
    void OnCreate() override;
    void OnRemoved() override;

    RopeSolver* solver() const { return solver_.get(); }

private:
    friend class RopeStepSystem;
    void PhysicsStep();

    Ref<RopeSolver> solver_;
    std::size_t systemIndex_ = 0;
};

}  // namespace engine
