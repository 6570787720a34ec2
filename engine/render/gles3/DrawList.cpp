/*
 * Fills the lists of one frame: mesh instances go to a vector per mesh kind, split into opaque and
 * blended, and quads become runs of six vertices. AddScreenShape turns a centre, size and angle
 * into four corners and hands them to AddQuad, which adds the data for drawing the shape. Clear
 * empties the lists but leaves the camera matrices and background as they were.
 */
#include "engine/render/gles3/DrawList.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::gles3 {

void DrawList::Clear() {
    for (auto& v : opaque) v.clear();
    for (auto& v : blended) v.clear();
    triangles.clear();
    worldQuads.clear();
    screenQuads.clear();
}

void DrawList::Add(MeshKind kind, const glm::mat4& model, glm::vec4 color) {
    // Alpha 0.9995 still counts as opaque, so slight rounding below 1 does not move an instance to
    // the blended pass.
    auto& lists = color.a < 0.999f ? blended : opaque;
    lists[static_cast<std::size_t>(kind)].push_back({model, color});
}

void DrawList::AddShadow(glm::vec3 groundPoint, float radius, float strength) {
    // The small lift keeps the disc from lying in the same plane as the ground, where the two
    // would flicker.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {groundPoint.x, groundPoint.y + 0.02f, groundPoint.z});
    // The disc mesh has diameter 1, so radius 0.5 needs scale 1.
    m = glm::scale(m, glm::vec3(radius * 2.0f, 1.0f, radius * 2.0f));
    blended[static_cast<std::size_t>(MeshKind::Disc)].push_back({m, {0.05f, 0.08f, 0.12f, strength}});
}

void DrawList::AddQuad(std::vector<QuadVertex>& out, const std::array<glm::vec3, 4>& c, glm::vec2 uvMin, glm::vec2 uvMax,
                       glm::vec4 color, QuadShape shape, float cornerRadius) {
    // Half sizes from the corners, so shapes keep their proportions however the quad is turned.
    const float halfW = glm::length(c[3] - c[0]) * 0.5f, halfH = glm::length(c[1] - c[0]) * 0.5f;
    const glm::vec2 local[4] = {{-halfW, -halfH}, {-halfW, halfH}, {halfW, halfH}, {halfW, -halfH}};
    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}};
    const glm::vec2 extra{cornerRadius, static_cast<float>(shape)};
    auto vertex = [&](int i) {
        QuadVertex v;
        v.position = c[static_cast<std::size_t>(i)];
        v.uv = uv[i];
        v.color = color;
        v.local = {local[i], halfW, halfH};
        v.extra = extra;
        out.push_back(v);
    };
    // Corners 0 and 2 are written twice, as the triangles share that diagonal and there are no
    // indices.
    for (int i : {0, 1, 2, 0, 2, 3}) vertex(i);
}

void DrawList::AddScreenShape(QuadShape shape, glm::vec2 centre, glm::vec2 half, glm::vec4 color, float cornerRadius,
                              float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    auto at = [&](float x, float y) { return glm::vec3(centre.x + c * x - s * y, centre.y + s * x + c * y, 0.0f); };
    AddQuad(screenQuads, {at(-half.x, -half.y), at(-half.x, half.y), at(half.x, half.y), at(half.x, -half.y)}, {0, 0},
            {0, 0}, color, shape, cornerRadius);
}

std::size_t DrawList::instanceCount() const {
    std::size_t n = 0;
    for (const auto& v : opaque) n += v.size();
    for (const auto& v : blended) n += v.size();
    return n;
}

}  // namespace engine::gles3
