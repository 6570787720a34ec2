/*
 * Runs a sphere along a path by elapsed time: switching it on restarts the clock and looks up the
 * player's current hose, and each late frame sets scale and position before checking for the end.
 * With no hose found, the sphere still scales and switches off on time.
 */
#include "game/vacuum/FollowRope.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

float FollowRope::ScaleAt(float e, float travelTime) {
    if (e < 1.0f) return kFullScale * std::clamp(e / 0.2f, 0.0f, 1.0f);
    if (e < travelTime - 1.0f) return kFullScale;
    // The last second: ease out (smoothstep) so the sphere does not pop, reaching 0 at the station.
    float u = std::clamp(travelTime - e, 0.0f, 1.0f);
    // Halfway through the last second u is 0.5, giving 0.5 * 0.25 * 2 = 0.25, half of full scale.
    return kFullScale * u * u * (3.0f - 2.0f * u);
}

void FollowRope::OnSwitchedOn() {
    eTime = 0.0f;
    ropeSmoother = nullptr;
    Player* player = Player::instance;
    VacuumManager* vacuum = player ? player->vacuum.get() : nullptr;
    if (RopeLengthChecker* hose = vacuum ? vacuum->ropeLengthChecker.get() : nullptr) ropeSmoother = hose->smoother();
}

void FollowRope::OnLateFrame() {
    eTime += world().time().frameTime();
    transform().SetScale(glm::vec3(ScaleAt(eTime, time)));
    ropePosition = std::clamp(eTime / time, 0.0f, 1.0f);
    if (engine::RopePathSmoother* path = ropeSmoother.get())
        transform().SetWorldPosition(path->transform().LocalToWorld(path->GetPositionAt(ropePosition)));
    if (time <= eTime) sceneObject().SwitchOn(false);
}

}  // namespace game
