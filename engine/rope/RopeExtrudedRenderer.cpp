// The tube mesh: rings around each smoothed section, joined by quads wound to face outwards.
// Depends on the engine core, Rope and RopePathSmoother.
#include "engine/rope/RopeExtrudedRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopePathSmoother.hpp"

namespace engine {

void RopeExtrudedRenderer::OnCreate() {
    rope_ = Get<Rope>();
    smoother_ = Get<RopePathSmoother>();
    if (!smoother_) Log::Error("RopeExtrudedRenderer on '" + name() + "' needs a RopePathSmoother on its object");
}

float RopeExtrudedRenderer::radius() const {
    const Rope* rope = rope_.get();
    return rope ? rope->thickness * thicknessScale : 0.0f;
}

void RopeExtrudedRenderer::Rebuild() {
    RopePathSmoother* smoother = smoother_.get();
    const int n = std::max(3, sides);
    const float r = radius();
    // sections() brings the path up to date first, so its update count is current below.
    const std::vector<RopeSection>* current = smoother ? &smoother->sections() : nullptr;
    if (smoother && builtFrom_ == smoother && builtUpdate_ == smoother->updateCount() && builtRadius_ == r &&
        builtSides_ == n)
        return;
    builtFrom_ = smoother;
    builtUpdate_ = smoother ? smoother->updateCount() : 0;
    builtRadius_ = r;
    if (!smoother) {
        vertices_.clear();
        normals_.clear();
        indices_.clear();
        return;
    }
    const auto& sections = *current;
    if (builtSides_ != n || ring_.empty()) {
        builtSides_ = n;
        ring_.resize(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            const float a = 6.28318530718f * static_cast<float>(j) / static_cast<float>(n);
            ring_[static_cast<std::size_t>(j)] = {std::cos(a), std::sin(a)};
        }
    }
    if (sections.size() < 2) {
        vertices_.clear();
        normals_.clear();
        indices_.clear();
        return;
    }
    const std::size_t ringCount = sections.size();
    const auto ring = static_cast<std::size_t>(n);
    vertices_.resize(ringCount * ring);
    normals_.resize(ringCount * ring);
    glm::vec3* vertex = vertices_.data();
    glm::vec3* normal = normals_.data();
    for (const RopeSection& s : sections)
        for (std::size_t j = 0; j < ring; ++j) {
            const glm::vec3 out = s.normal * ring_[j].x + s.binormal * ring_[j].y;
            *vertex++ = s.position + out * r;
            *normal++ = out;
        }
    // The triangles depend only on the ring count and size: made again only when those change.
    const std::size_t indexCount = (ringCount - 1) * ring * 6;
    if (indices_.size() == indexCount && indexRing_ == ring) return;
    indexRing_ = ring;
    indices_.resize(indexCount);
    std::uint32_t* index = indices_.data();
    for (std::size_t i = 0; i + 1 < ringCount; ++i)
        for (std::size_t j = 0; j < ring; ++j) {
            const auto a = static_cast<std::uint32_t>(i * ring + j);
            const auto b = static_cast<std::uint32_t>(i * ring + (j + 1) % ring);
            const auto c = static_cast<std::uint32_t>((i + 1) * ring + j);
            const auto d = static_cast<std::uint32_t>((i + 1) * ring + (j + 1) % ring);
            // The angle runs from the normal towards the binormal, a right turn about the tangent, so
            // (a, b, d) and (a, d, c) face outwards.
            *index++ = a;
            *index++ = b;
            *index++ = d;
            *index++ = a;
            *index++ = d;
            *index++ = c;
        }
}

}  // namespace engine
