// The Body component: joins and leaves the world's Physics service, which moves it.
// Depends on the engine core and the Physics service.
#include "engine/physics/Body.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

void Body::OnSwitchedOn() { Physics::Of(world()).Join(*this); }

void Body::OnSwitchedOff() {
    if (physics_) physics_->Leave(*this);
}

void Body::SetPairsAsStatic(bool pairsAsStatic) {
    if (pairsAsStatic == pairsAsStatic_) return;
    pairsAsStatic_ = pairsAsStatic;
    // Joined already: join again as the other kind; its colliders follow at the next step.
    if (isRunning() && physics_) {
        physics_->Leave(*this);
        physics_->Join(*this);
    }
}

}  // namespace engine
