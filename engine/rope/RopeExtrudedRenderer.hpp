// The hose's tube mesh: rings of `sides` vertices around the smoothed path, in the hose object's local
// space, ready for a renderer to draw. Depends on the engine core, Rope and RopePathSmoother.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Rope;
class RopePathSmoother;

class RopeExtrudedRenderer : public Component {
public:
    int sides = 8;
    // Tube radius as a multiple of the rope's thickness.
    float thicknessScale = 1.0f;
    // On: the mesh follows the path, brought up to date whenever it is read (so a world nobody draws
    // builds none). Off: the mesh changes only on Rebuild.
    bool followPath = true;

    void OnCreate() override;

    // Builds the mesh from the path as it is now; nothing to do when neither the path, the radius nor
    // the side count changed since the last build.
    void Rebuild();

    // One ring per path section, `sides` vertices each; triangles wind counter-clockwise seen from outside.
    const std::vector<glm::vec3>& vertices() {
        Follow();
        return vertices_;
    }
    const std::vector<glm::vec3>& normals() {
        Follow();
        return normals_;
    }
    const std::vector<std::uint32_t>& indices() {
        Follow();
        return indices_;
    }
    float radius() const;

private:
    void Follow() {
        if (followPath) Rebuild();
    }

    Ref<Rope> rope_;
    Ref<RopePathSmoother> smoother_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<std::uint32_t> indices_;
    // What the mesh was built from: it is built again only when one of these changes.
    const RopePathSmoother* builtFrom_ = nullptr;
    std::uint64_t builtUpdate_ = 0;
    float builtRadius_ = 0.0f;
    int builtSides_ = 0;
    std::size_t indexRing_ = 0;
    // cos and sin of each side's angle, for builtSides_ sides.
    std::vector<glm::vec2> ring_;
};

}  // namespace engine
