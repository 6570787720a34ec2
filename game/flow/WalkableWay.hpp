// The way a player can walk between two ground points: round the fences and borders, never through
// them. The guidance line follows it, so a first-time player is led through the gap beside the hose
// station instead of being pointed straight at a wall.
#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class World;
}

namespace game {

// A wall's rectangle on the ground, in world x and z.
struct WallFootprint {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

class WalkableWay {
public:
    // The footprints of the solid, unmoving colliders that stand on the ground within `radius` of the
    // middle of a and b (the fences, the station's border, a gate's blocker until it is paid).
    static std::vector<WallFootprint> WallsAround(engine::World& world, glm::vec2 a, glm::vec2 b, float margin);

    // Whether the segment from a to b passes within `clearance` of a wall. Of a wall that one end already
    // stands that close to, only the wall itself counts, so a character leaning on a fence can leave it.
    static bool Crosses(const std::vector<WallFootprint>& walls, glm::vec2 a, glm::vec2 b, float clearance);

    // The corners of a way from a to b that keeps `clearance` from every wall, a first and b last: just
    // {a, b} when nothing stands between them; empty when no way is found within the searched area.
    // The search is on a grid of `cell` units round both points and the walls between.
    static std::vector<glm::vec2> Find(const std::vector<WallFootprint>& walls, glm::vec2 a, glm::vec2 b,
                                       float clearance, float cell = 0.5f);
};

}  // namespace game
