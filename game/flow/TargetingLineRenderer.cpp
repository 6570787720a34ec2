#include "game/flow/TargetingLineRenderer.hpp"

#include <cmath>

namespace game {

glm::vec3 TargetingLineRenderer::EndPoint(glm::vec3 originPosition, glm::vec3 targetPosition, glm::vec3 offset) {
    glm::vec3 d = targetPosition - originPosition;
    float lengthSquared = glm::dot(d, d);
    float length = std::sqrt(lengthSquared);
    float whole = std::floor(length);
    if (lengthSquared > whole * whole) d = d / length * whole;
    return originPosition + d + offset;
}

void TargetingLineRenderer::SetPointsPositions() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line) return;
    if (line->pointCount() != 2) line->SetPointCount(2);
    engine::Transform* from = origin.get();
    if (!from) return;
    line->SetPoint(0, from->worldPosition() + offset);
    engine::Transform* to = target.get();
    if (!to) return;
    line->SetPoint(1, EndPoint(from->worldPosition(), to->worldPosition(), offset));
}

}  // namespace game
