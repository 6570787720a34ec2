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

void RopeExtrudedRenderer::OnLateFrame() {
    if (rebuildEveryFrame) Rebuild();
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
    vertices_.clear();
    normals_.clear();
    indices_.clear();
    if (!smoother) return;
    const auto& sections = *current;
    if (builtSides_ != n || ring_.empty()) {
        builtSides_ = n;
        ring_.resize(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            const float a = 6.28318530718f * static_cast<float>(j) / static_cast<float>(n);
            ring_[static_cast<std::size_t>(j)] = {std::cos(a), std::sin(a)};
        }
    }
    if (sections.size() < 2) return;
    const std::size_t ringCount = sections.size();
    const auto ring = static_cast<std::size_t>(n);
    vertices_.reserve(ringCount * ring);
    normals_.reserve(ringCount * ring);
    indices_.reserve((ringCount - 1) * ring * 6);
    for (const RopeSection& s : sections)
        for (std::size_t j = 0; j < ring; ++j) {
            const glm::vec3 out = s.normal * ring_[j].x + s.binormal * ring_[j].y;
            vertices_.push_back(s.position + out * r);
            normals_.push_back(out);
        }
    for (std::size_t i = 0; i + 1 < ringCount; ++i)
        for (std::size_t j = 0; j < ring; ++j) {
            const auto a = static_cast<std::uint32_t>(i * ring + j);
            const auto b = static_cast<std::uint32_t>(i * ring + (j + 1) % ring);
            const auto c = static_cast<std::uint32_t>((i + 1) * ring + j);
            const auto d = static_cast<std::uint32_t>((i + 1) * ring + (j + 1) % ring);
            // The angle runs from the normal towards the binormal, a right turn about the tangent, so
            // (a, b, d) and (a, d, c) face outwards.
            indices_.insert(indices_.end(), {a, b, d, a, d, c});
        }
}

}  // namespace engine
