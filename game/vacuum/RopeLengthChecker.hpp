// One field's hose: while carried it pays out when pulled and reels in when slack (never below 1 unit
// or above the reach), and once stretched past the reach it refuses moves more than 60 degrees off the
// way the hose leaves the character's back, flashing while it does.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeCursor.hpp"
#include "engine/rope/RopePathSmoother.hpp"

namespace game {

class RopeLengthChecker : public engine::Component {
public:
    engine::Ref<engine::Rope> rope;
    engine::Ref<engine::RopeCursor> cursor;
    bool playerAbleToMove = true;
    // The reach of the current length level, shared by every hose.
    static float maxDistance;
    // Whether the carried hose may pay out and reel in (off until shortly after a pickup).
    static bool canChangeRopeLength;
    engine::Ref<engine::Renderer> ropeRenderer;
    engine::PropertyBlock mpb;

    void OnCreate() override;
    void OnFrame() override;

    void StartStretchFeedback();
    void StopStretchFeedback();
    engine::Routine IE_StretchFeedback();

    // The rest length the regulation asks for, given the current and rest lengths.
    static float RegulatedRestLength(float current, float rest, float reach, float frameTime);
    // Whether a drag may move the character on an over-stretched hose.
    static bool DragAllowed(glm::vec3 hoseDirection, glm::vec3 dragDirection);

    // Path helpers for the player and the suction spheres.
    float SmoothedLength() const;
    glm::vec3 PathWorldPosition(float mu) const;
    // PathWorldPosition for each of `count` coordinates, the path looked up and brought up to date once.
    void PathWorldPositions(const float* mu, std::size_t count, glm::vec3* out) const;
    engine::RopePathSmoother* smoother() const;
    // Rest positions, rest length and constraints again, after the trigger volumes changed.
    void RebuildRope();
    void SetRopeThicknessScale(float scale);
    bool isCarried() const;

private:
    engine::RoutineHandle stretchRoutine;
};

}  // namespace game
