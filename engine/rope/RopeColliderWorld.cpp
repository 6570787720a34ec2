// The collider world: world-space shapes from the colliders' poses, the move check and the grid build.
// Depends on the engine core and RopeCollider.
#include "engine/rope/RopeColliderWorld.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Past this many cells a collider is cheaper to test on every query than to file everywhere.
constexpr std::size_t kLargeCells = 64;
constexpr int kMaxDims = 256;
constexpr std::size_t kMaxCells = std::size_t{1} << 18;

RopeColliderShape ShapeOf(const RopeCollider& c, const RopeCollider::Pose& pose) {
    RopeColliderShape s;
    s.kind = c.kind();
    s.center = pose.position + pose.rotation * (pose.scale * c.center());
    s.thickness = c.thickness();
    s.friction = c.friction();
    glm::vec3 reach;
    if (c.kind() == RopeColliderKind::Box) {
        const glm::mat3 axes = glm::mat3_cast(pose.rotation);
        s.toLocal = glm::transpose(axes);
        s.halfExtents = glm::abs(c.size() * pose.scale) * 0.5f;
        // The world box around an oriented one: each world axis sees every box axis's projection.
        reach = glm::vec3(0.0f);
        for (int k = 0; k < 3; ++k) reach += glm::abs(axes[k]) * s.halfExtents[k];
    } else {
        const glm::vec3 a = glm::abs(pose.scale);
        s.radius = c.radius() * std::max(a.x, std::max(a.y, a.z));
        reach = glm::vec3(s.radius);
    }
    reach += glm::vec3(std::max(s.thickness, 0.0f));
    s.boundsMin = s.center - reach;
    s.boundsMax = s.center + reach;
    return s;
}

}  // namespace

RopeColliderWorld& RopeColliderWorld::For(World& world) {
    if (auto* existing = world.Service<RopeColliderWorld>()) return *existing;
    return world.AddService<RopeColliderWorld>();
}

void RopeColliderWorld::Add(RopeCollider& collider) {
    if (collider.world_ == this) return;
    collider.world_ = this;
    colliders_.push_back(&collider);
    dirty_ = true;
}

void RopeColliderWorld::Remove(RopeCollider& collider) {
    if (collider.world_ != this) return;
    collider.world_ = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
    dirty_ = true;
}

void RopeColliderWorld::Refresh() {
    if (!dirty_) {
        // Comparing local values is a few loads per collider; the world pose of a parent is worked out
        // once for the run of colliders under it (a field's cells are added one after another).
        const Transform* lastParent = nullptr;
        RopeCollider::Pose lastParentPose;
        for (const RopeCollider* c : colliders_) {
            const Transform& t = c->transform();
            const RopeCollider::Pose local{t.localPosition(), t.localRotation(), t.localScale()};
            const Transform* parent = t.parent();
            if (parent != c->builtParent_ || !(local == c->builtLocal_)) {
                dirty_ = true;
                break;
            }
            if (!parent) continue;
            if (parent != lastParent) {
                lastParent = parent;
                lastParentPose = RopeCollider::WorldPoseOf(*parent);
            }
            if (!(lastParentPose == c->builtParentPose_)) {
                dirty_ = true;
                break;
            }
        }
    }
    if (dirty_) Rebuild();
}

void RopeColliderWorld::Rebuild() {
    dirty_ = false;
    ++rebuildCount_;
    shapes_.clear();
    for (RopeCollider* c : colliders_) {
        const Transform& t = c->transform();
        c->builtLocal_ = {t.localPosition(), t.localRotation(), t.localScale()};
        c->builtParent_ = t.parent();
        c->builtParentPose_ = c->builtParent_ ? RopeCollider::WorldPoseOf(*c->builtParent_) : RopeCollider::Pose{};
        shapes_.push_back(ShapeOf(*c, c->CurrentPose()));
    }
    BuildGrid();
}

int RopeColliderWorld::CellOf(float v, int axis) const {
    const float f = std::floor((v - origin_[axis]) / cell_);
    if (!(f > 0.0f)) return 0;  // also catches NaN
    const float top = static_cast<float>(dims_[axis] - 1);
    return f >= top ? dims_[axis] - 1 : static_cast<int>(f);
}

void RopeColliderWorld::BuildGrid() {
    cellStart_.clear();
    cellItems_.clear();
    large_.clear();
    stamps_.assign(shapes_.size(), 0);
    stamp_ = 0;
    if (shapes_.empty()) return;

    glm::vec3 lo = shapes_[0].boundsMin, hi = shapes_[0].boundsMax;
    float meanSize = 0.0f;
    for (const auto& s : shapes_) {
        lo = glm::min(lo, s.boundsMin);
        hi = glm::max(hi, s.boundsMax);
        const glm::vec3 e = s.boundsMax - s.boundsMin;
        meanSize += std::max(e.x, std::max(e.y, e.z));
    }
    meanSize /= static_cast<float>(shapes_.size());
    const glm::vec3 extent = hi - lo;
    const float longest = std::max(extent.x, std::max(extent.y, extent.z));
    // About one collider per cell across, so a particle's query touches a handful of cells.
    cell_ = std::max({meanSize, longest / static_cast<float>(kMaxDims), 1e-3f});
    auto dimsFor = [&](float cell) {
        std::size_t total = 1;
        for (int a = 0; a < 3; ++a) {
            const float n = std::ceil(extent[a] / cell);
            dims_[a] = std::clamp(static_cast<int>(n), 1, kMaxDims);
            total *= static_cast<std::size_t>(dims_[a]);
        }
        return total;
    };
    while (dimsFor(cell_) > kMaxCells) cell_ *= 1.5f;
    origin_ = lo;

    const std::size_t cells = static_cast<std::size_t>(dims_[0]) * dims_[1] * dims_[2];
    cellStart_.assign(cells + 1, 0);
    // Two passes over the items: count per cell, then fill, so the cells are one flat array.
    auto forEachCell = [&](const RopeColliderShape& s, auto&& f) {
        int clo[3], chi[3];
        for (int a = 0; a < 3; ++a) {
            clo[a] = CellOf(s.boundsMin[a], a);
            chi[a] = CellOf(s.boundsMax[a], a);
        }
        for (int z = clo[2]; z <= chi[2]; ++z)
            for (int y = clo[1]; y <= chi[1]; ++y)
                for (int x = clo[0]; x <= chi[0]; ++x) f(CellIndex(x, y, z));
    };
    auto spanOf = [&](const RopeColliderShape& s) {
        std::size_t n = 1;
        for (int a = 0; a < 3; ++a)
            n *= static_cast<std::size_t>(CellOf(s.boundsMax[a], a) - CellOf(s.boundsMin[a], a) + 1);
        return n;
    };
    for (std::uint32_t i = 0; i < shapes_.size(); ++i) {
        if (spanOf(shapes_[i]) > kLargeCells) {
            large_.push_back(i);
            continue;
        }
        forEachCell(shapes_[i], [&](std::size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellItems_.resize(cellStart_[cells]);
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    std::size_t nextLarge = 0;
    for (std::uint32_t i = 0; i < shapes_.size(); ++i) {
        if (nextLarge < large_.size() && large_[nextLarge] == i) {
            ++nextLarge;
            continue;
        }
        forEachCell(shapes_[i], [&](std::size_t cell) { cellItems_[cursor_[cell]++] = i; });
    }
}

}  // namespace engine
