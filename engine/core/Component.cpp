#include "engine/core/Component.hpp"

#include "engine/core/World.hpp"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::SetEnabled(bool enabled) {
    enabled_ = enabled;
    UpdateRunning();
}

void Component::UpdateRunning() {
    bool want = created_ && enabled_ && !destroying_ && owner_->active();
    if (want == running_) return;
    running_ = want;
    if (want && !firstFrameDone_) world().QueueFirstFrame(*this);
    if (want)
        OnSwitchedOn();
    else
        OnSwitchedOff();
}

RoutineHandle Component::StartRoutine(Routine routine) { return world().routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllRoutines() { world().routines().StopAll(*this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return world().routines().IsRunning(handle); }

}  // namespace engine
