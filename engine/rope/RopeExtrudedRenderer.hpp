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
    // Off: the mesh changes only on Rebuild.
    bool rebuildEveryFrame = true;

    void OnCreate() override;
    void OnLateFrame() override;

    void Rebuild();

    // One ring per path section, `sides` vertices each; triangles wind counter-clockwise seen from outside.
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    float radius() const;

private:
    Ref<Rope> rope_;
    Ref<RopePathSmoother> smoother_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
