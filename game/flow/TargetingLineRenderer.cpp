/*
 * Redraws the guidance line between two transforms, either as one straight leg or bent round
 * walls. SetPointsPositions asks FindWay to refresh the cached way and then reads it, so the
 * corners may come from an earlier frame while both ends are read fresh. The final leg goes
 * through EndPoint in both cases.
 */
#include "game/flow/TargetingLineRenderer.hpp"

#include <cmath>

#include "engine/core/World.hpp"
#include "game/flow/WalkableWay.hpp"

namespace game {

glm::vec3 TargetingLineRenderer::EndPoint(glm::vec3 originPosition, glm::vec3 targetPosition, glm::vec3 offset) {
    glm::vec3 d = targetPosition - originPosition;
    float lengthSquared = glm::dot(d, d);
    float length = std::sqrt(lengthSquared);
    float whole = std::floor(length);
    // A distance of 5.7 is cut to 5. A length already whole, zero included, skips this line, so
    // there is no division by zero; below one unit the end falls back on the origin.
    if (lengthSquared > whole * whole) d = d / length * whole;
    return originPosition + d + offset;
}

void TargetingLineRenderer::FindWay(glm::vec3 from, glm::vec3 to) {
    const double now = world().time().time;
    if (found_ && now - foundAt_ < minRefindSeconds) return;
    // Ends that hardly move still get a new search after refindSeconds, which picks up walls that
    // have changed meanwhile.
    if (found_ && glm::length(from - foundFrom_) < refindDistance && glm::length(to - foundTo_) < refindDistance &&
        now - foundAt_ < refindSeconds)
        return;
    const glm::vec2 a(from.x, from.z), b(to.x, to.z);
    const std::vector<WallFootprint> walls = WalkableWay::WallsAround(world(), a, b, 14.0f);
    way_ = WalkableWay::Find(walls, a, b, wallClearance);
    // No way found within the search: the straight line at least shows where to go.
    if (way_.empty()) way_ = {a, b};
    foundFrom_ = from;
    foundTo_ = to;
    foundAt_ = now;
    found_ = true;
}

void TargetingLineRenderer::SetPointsPositions() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line) return;
    engine::Transform* from = origin.get();
    engine::Transform* to = target.get();
    if (followWalkableWay && from && to) {
        FindWay(from->worldPosition(), to->worldPosition());
        // Two points mean a clear or unfound way, drawn by the straight code below.
        if (way_.size() > 2) {
            // Corners at the origin's height; the last leg keeps the whole-unit cut towards the target.
            const float y = from->worldPosition().y;
            const int n = static_cast<int>(way_.size());
            if (line->pointCount() != n) line->SetPointCount(n);
            line->SetPoint(0, from->worldPosition() + offset);
            for (int i = 1; i + 1 < n; ++i) {
                const glm::vec2 c = way_[static_cast<std::size_t>(i)];
                line->SetPoint(i, glm::vec3(c.x, y, c.y) + offset);
            }
            const glm::vec2 last = way_[way_.size() - 2];
            line->SetPoint(n - 1, EndPoint(glm::vec3(last.x, y, last.y), to->worldPosition(), offset));
            return;
        }
    }
    // Drops the extra corners left by an earlier bent way.
    if (line->pointCount() != 2) line->SetPointCount(2);
    if (!from) return;
    line->SetPoint(0, from->worldPosition() + offset);
    if (!to) return;
    line->SetPoint(1, EndPoint(from->worldPosition(), to->worldPosition(), offset));
}

}  // namespace game
