// The first-run guidance line: from an origin towards a target, cut to the whole number of world
// units below the distance. Where a wall stands between them it follows the walkable way round it
// instead, corner by corner. Shown and hidden by activating its object.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/LineRenderer.hpp"

namespace game {

class TargetingLineRenderer : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> origin;
    glm::vec3 offset{0.0f};
    // Off: always the straight two-point line. On: round the walls the character cannot cross.
    bool followWalkableWay = false;
    // How far the way keeps from a wall: about the character's own radius.
    float wallClearance = 0.5f;
    // The way is looked for again when an end moves this far, and at least this often.
    float refindDistance = 0.3f;
    float refindSeconds = 0.5f;
    // A search costs more than a frame of the rest of the game: however the ends move, the way is
    // looked for at most this often (the line's first point follows the player in between).
    float minRefindSeconds = 0.25f;

    void SetTarget(engine::Transform* t) { target = t; }
    void SetOrigin(engine::Transform* t) { origin = t; }
    void SetPointsPositions();

    // The second point, given both ends: the line points exactly at the target with a whole length.
    static glm::vec3 EndPoint(glm::vec3 originPosition, glm::vec3 targetPosition, glm::vec3 offset);

    // The ground corners of the way last found between the ends, origin first; two when it is straight.
    const std::vector<glm::vec2>& way() const { return way_; }

    void OnFrame() override { SetPointsPositions(); }

private:
    void FindWay(glm::vec3 from, glm::vec3 to);

    std::vector<glm::vec2> way_;
    glm::vec3 foundFrom_{0.0f}, foundTo_{0.0f};
    double foundAt_ = -1.0;
    bool found_ = false;
};

}  // namespace game
