/*
 * Regulates the length of the carried hose each frame and decides whether the character may go on
 * pulling at it. OnFrame measures the rope, reports the length to haptics and strain, asks for a
 * new rest length and, past the reach, compares the drag with the hose's direction, leaving the
 * verdict in playerAbleToMove. The reach and the length-change flag are static and set from
 * outside, by VacuumManager and RopeAttacher. A refused move starts a flashing routine on the
 * hose's renderer, and an allowed one stops it.
 */
#include "game/vacuum/RopeLengthChecker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/rope/RopeExtrudedRenderer.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/feedback/StretchPulse.hpp"
#include "game/player/HoseStrain.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

float RopeLengthChecker::maxDistance = 10.0f;
bool RopeLengthChecker::canChangeRopeLength = false;
namespace {
// Repeats the initial values above, so a changed default has to be changed in both places.
engine::StaticReset g_reset([] {
    RopeLengthChecker::maxDistance = 10.0f;
    RopeLengthChecker::canChangeRopeLength = false;
});

constexpr float kPayOutRatio = 1.4f;
constexpr float kReelInSpeed = 30.0f;
constexpr float kMaxTurnFromHose = 60.0f;

// A vector too short to have a direction gives zero instead of a division by almost nothing;
// OnFrame relies on this to recognise that there is no drag.
glm::vec3 NormalizedOrZero(glm::vec3 v) {
    float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}
}  // namespace

void RopeLengthChecker::OnCreate() {
    ropeRenderer = Get<engine::Renderer>();
    mpb.Clear();
}

// A true result also means that Player::instance is set, which is why OnFrame uses it without a
// test of its own.
bool RopeLengthChecker::isCarried() const {
    Player* player = Player::instance;
    VacuumManager* vacuum = player ? player->vacuum.get() : nullptr;
    return vacuum && vacuum->ropeLengthChecker.get() == this;
}

engine::RopePathSmoother* RopeLengthChecker::smoother() const { return Get<engine::RopePathSmoother>(); }

float RopeLengthChecker::SmoothedLength() const {
    engine::RopePathSmoother* path = smoother();
    return path ? path->SmoothedLength() : 0.0f;
}

glm::vec3 RopeLengthChecker::PathWorldPosition(float mu) const {
    engine::RopePathSmoother* path = smoother();
    if (!path) return transform().worldPosition();
    return transform().LocalToWorld(path->GetPositionAt(mu));
}

void RopeLengthChecker::PathWorldPositions(const float* mu, std::size_t count, glm::vec3* out) const {
    engine::RopePathSmoother* path = smoother();
    if (!path) {
        std::fill(out, out + count, transform().worldPosition());
        return;
    }
    // The path's local positions go into `out` first and are converted there in place, so the
    // caller's array needs room for `count` entries and no second buffer is used.
    path->GetPositionsAt(mu, count, out);
    for (std::size_t i = 0; i < count; ++i) out[i] = transform().LocalToWorld(out[i]);
}

void RopeLengthChecker::RebuildRope() {
    if (engine::Rope* r = rope.get()) {
        r->RecalculateRestPositions();
        r->RecalculateRestLength();
        r->RebuildConstraints();
    }
}

void RopeLengthChecker::SetRopeThicknessScale(float scale) {
    if (auto* tube = Get<engine::RopeExtrudedRenderer>()) tube->thicknessScale = scale;
}

// With rest 5 and current 7.5 the ratio 1.5 is above 1.4, so the hose pays out at 1 unit a second.
// With current 6 the ratio is 1.2, and a 0.02 s frame reels in 0.6, giving 4.4. The bounds 1 and
// reach are applied on the reel-in path. A rest length of zero skips the division and comes out as
// 1.
float RopeLengthChecker::RegulatedRestLength(float current, float rest, float reach, float frameTime) {
    if (rest > 0.0f && current / rest > kPayOutRatio) return rest + frameTime;
    float v = rest - kReelInSpeed * frameTime;
    if (v < 1.0f) return 1.0f;
    if (v > reach) return reach;
    return v;
}

// A drag close to the hose's own direction leads back along it and eases the stretch: 45 degrees
// off passes, 90 is refused, and exactly 60 still passes.
bool RopeLengthChecker::DragAllowed(glm::vec3 hoseDirection, glm::vec3 dragDirection) {
    return std::abs(engine::math::Angle(hoseDirection, dragDirection)) <= kMaxTurnFromHose;
}

void RopeLengthChecker::OnFrame() {
    if (!isCarried()) return;
    // Set afresh before the early returns below, so a refusal holds for one frame unless this
    // frame's test repeats it.
    playerAbleToMove = true;
    engine::Rope* r = rope.get();
    if (!r) return;
    const float current = r->CurrentLength();
    if (HapticsManager* haptics = HapticsManager::Instance) haptics->FeelHoseLength(current, maxDistance);
    if (HoseStrain* strain = Player::instance->Get<HoseStrain>()) strain->FeelHoseLength(current, maxDistance);
    if (canChangeRopeLength) {
        float next = RegulatedRestLength(current, r->restLength(), maxDistance, world().time().frameTime());
        if (engine::RopeCursor* c = cursor.get()) c->ChangeLength(next);
    }
    if (current <= maxDistance) {
        StopStretchFeedback();
        return;
    }
    glm::vec2 drag = Player::instance->PlayerSpeed();
    glm::vec3 dragDirection = NormalizedOrZero({drag.x, 0.0f, drag.y});
    // Two spots near the rope's start, 0.06 and 1.5 units written as shares of the reach: 0.006
    // and 0.15 for a reach of 10. The line between them gives the direction in which the hose
    // leaves.
    engine::RopeElementAt a = r->ElementAt(0.06f / maxDistance);
    engine::RopeElementAt b = r->ElementAt(1.5f / maxDistance);
    // Without a drag there is no angle to test, so the move stays allowed and a flash already
    // running is left alone.
    if (glm::length(dragDirection) < 0.1f) return;
    glm::vec3 hoseDirection =
        NormalizedOrZero(r->ParticleWorldPosition(b.element.first) - r->ParticleWorldPosition(a.element.second));
    if (!DragAllowed(hoseDirection, dragDirection)) {
        playerAbleToMove = false;
        if (isCarried()) {
            StartStretchFeedback();
            Player::instance->StartSphereStretchFeedback();
        }
        return;
    }
    if (isCarried()) {
        Player::instance->StopSphereStretchFeedback();
        StopStretchFeedback();
    }
}

void RopeLengthChecker::StartStretchFeedback() {
    // OnFrame calls this on every refused frame; without the guard the pulse would start over each
    // time and never get past its beginning.
    if (stretchRoutine && IsRoutineRunning(stretchRoutine)) return;
    stretchRoutine = StartRoutine(IE_StretchFeedback());
}

void RopeLengthChecker::StopStretchFeedback() {
    if (!stretchRoutine) return;
    StopRoutine(stretchRoutine);
    stretchRoutine = {};
    // A pulse stopped midway would leave the hose in whatever tint it had reached, so the resting
    // look is written back.
    if (engine::Renderer* renderer = ropeRenderer.get())
        stretch::Write(*renderer, mpb, stretch::kRestPower, &stretch::kRestTint);
}

engine::Routine RopeLengthChecker::IE_StretchFeedback() {
    auto write = [this](float power, const glm::vec4* tint) {
        if (engine::Renderer* renderer = ropeRenderer.get()) stretch::Write(*renderer, mpb, power, tint);
    };
    co_await stretch::Pulse(write, world().time().fixedStepTime);
    // Clearing the handle once the pulse has run out lets the next refused frame start a new one.
    stretchRoutine = {};
}

}  // namespace game
