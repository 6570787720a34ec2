// The first-run guidance line: two points in the world from an origin towards a target, cut to the
// whole number of world units below the distance. Shown and hidden by activating its object.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/LineRenderer.hpp"

namespace game {

class TargetingLineRenderer : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> origin;
    glm::vec3 offset{0.0f};

    void SetTarget(engine::Transform* t) { target = t; }
    void SetOrigin(engine::Transform* t) { origin = t; }
    void SetPointsPositions();

    // The second point, given both ends: the line points exactly at the target with a whole length.
    static glm::vec3 EndPoint(glm::vec3 originPosition, glm::vec3 targetPosition, glm::vec3 offset);

    void OnFrame() override { SetPointsPositions(); }
};

}  // namespace game
