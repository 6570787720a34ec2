// The fixed-step updater and the per-world system that steps every updater once per physics step.
// Depends on the engine core and RopeSolver.
#include "engine/rope/RopeFixedUpdater.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/rope/RopeSolver.hpp"

namespace engine {

// One world system for all updaters, registered when the first one is made: updaters come and go as
// hoses are spawned, and the world's system list is better left alone while its systems run.
class RopeStepSystem : public World::ServiceBase {
public:
    explicit RopeStepSystem(World& world) {
        // Services live as long as their world, so the system never outlives this.
        world.AddSystem(FramePhase::PhysicsSimulate, [this] { Step(); });
    }

    static RopeStepSystem& For(World& world) {
        if (auto* existing = world.Service<RopeStepSystem>()) return *existing;
        return world.AddService<RopeStepSystem>(world);
    }

    void Add(RopeFixedUpdater& updater) {
        updater.systemIndex_ = updaters_.size();
        updaters_.push_back(&updater);
    }

    void Remove(RopeFixedUpdater& updater) {
        // Left as a hole so a step in progress keeps its indices; closed after the step.
        if (updater.systemIndex_ < updaters_.size() && updaters_[updater.systemIndex_] == &updater) {
            updaters_[updater.systemIndex_] = nullptr;
            dirty_ = true;
        }
    }

private:
    void Step() {
        // Updaters made during this step start with the next one.
        const std::size_t n = updaters_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (RopeFixedUpdater* u = updaters_[i]) u->PhysicsStep();
        if (!dirty_) return;
        std::size_t out = 0;
        for (RopeFixedUpdater* u : updaters_)
            if (u) {
                u->systemIndex_ = out;
                updaters_[out++] = u;
            }
        updaters_.resize(out);
        dirty_ = false;
    }

    std::vector<RopeFixedUpdater*> updaters_;
    bool dirty_ = false;
};

void RopeFixedUpdater::OnCreate() {
    solver_ = Get<RopeSolver>();
    if (!solver_) Log::Error("RopeFixedUpdater on '" + name() + "' has no RopeSolver on its object");
    RopeStepSystem::For(world()).Add(*this);
}

void RopeFixedUpdater::OnRemoved() {
    if (auto* system = world().Service<RopeStepSystem>()) system->Remove(*this);
}

void RopeFixedUpdater::PhysicsStep() {
    if (!isRunning()) return;
    RopeSolver* solver = solver_.get();
    if (solver && solver->isRunning()) solver->Step(world().time().fixedStepTime);
}

}  // namespace engine
