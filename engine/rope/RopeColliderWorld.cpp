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
        s.aligned = s.toLocal == glm::mat3(1.0f);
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

RopeColliderWorld::RopeColliderWorld(World& world) : world_(world), channel_(world.OpenTransformChannel()) {}

RopeColliderWorld& RopeColliderWorld::For(World& world) {
    if (auto* existing = world.Service<RopeColliderWorld>()) return *existing;
    return world.AddService<RopeColliderWorld>(world);
}

void RopeColliderWorld::Add(RopeCollider& collider) {
    if (collider.world_ == this) return;
    collider.world_ = this;
    // Filed at the next step, with the pose it has then: a collider is often placed after it is enabled.
    pending_.push_back(&collider);
}

void RopeColliderWorld::Remove(RopeCollider& collider) {
    if (collider.world_ != this) return;
    collider.world_ = nullptr;
    const auto waiting = std::find(pending_.begin(), pending_.end(), &collider);
    if (waiting != pending_.end()) {
        pending_.erase(waiting);
        return;
    }
    const std::uint32_t index = collider.index_;
    if (index >= colliders_.size() || colliders_[index] != &collider) return;
    // While its transform is still there.
    if (collider.watched_) {
        collider.transform().Unwatch(channel_);
        collider.watched_ = false;
    }
    TakeOut(index);
}

void RopeColliderWorld::TakeOut(std::uint32_t index) {
    ++version_;
    // The last collider fills the gap; the cells keep their joining order, so queries see no change.
    Unfile(index);
    const auto last = static_cast<std::uint32_t>(colliders_.size() - 1);
    if (index != last) {
        Renumber(last, index);
        colliders_[index] = colliders_[last];
        shapes_[index] = shapes_[last];
        joined_[index] = joined_[last];
        colliders_[index]->index_ = index;
    }
    colliders_.pop_back();
    shapes_.pop_back();
    joined_.pop_back();
    stamps_.resize(colliders_.size());
}

void RopeColliderWorld::Refile(std::uint32_t index) {
    // Out with the bounds it was filed with, in again where it is now, in its joining order.
    Unfile(index);
    shapes_[index] = ShapeOf(*colliders_[index], colliders_[index]->CurrentPose());
    if (Fits(shapes_[index]))
        File(index);
    else
        dirty_ = true;
}

void RopeColliderWorld::Refresh() {
    if (!dirty_) {
        moved_.clear();
        world_.TakeTransformChanges(channel_, [this](Transform& t) {
            for (const auto& c : t.sceneObject().components())
                if (auto* collider = RopeCollider::From(c.get()))
                    if (collider->world_ == this && collider->index_ < colliders_.size() &&
                        colliders_[collider->index_] == collider)
                        moved_.push_back(collider->index_);
        });
        for (std::uint32_t index : moved_) {
            if (dirty_) break;
            ++version_;
            Refile(index);
        }
    } else {
        // Rebuilt below from the poses as they are: what moved needs nothing more.
        world_.TakeTransformChanges(channel_, [](Transform&) {});
    }
    if (!pending_.empty()) {
        ++version_;
        // So many more than the grid was sized for that its cells would crowd: rebuild instead.
        if (colliders_.size() + pending_.size() > 2 * builtCount_ + 64) dirty_ = true;
        for (RopeCollider* c : pending_) {
            c->index_ = static_cast<std::uint32_t>(colliders_.size());
            c->joined_ = nextJoined_++;
            if (!c->watched_) {
                c->transform().Watch(channel_);
                c->watched_ = true;
            }
            colliders_.push_back(c);
            shapes_.push_back(ShapeOf(*c, c->CurrentPose()));
            joined_.push_back(c->joined_);
            if (!dirty_) {
                if (Fits(shapes_.back())) {
                    stamps_.resize(colliders_.size(), 0);
                    File(c->index_);
                } else {
                    dirty_ = true;
                }
            }
        }
        pending_.clear();
    }
    if (dirty_) Rebuild();
}

void RopeColliderWorld::Rebuild() {
    dirty_ = false;
    ++rebuildCount_;
    ++version_;
    // In joining order, as they are visited.
    std::sort(colliders_.begin(), colliders_.end(),
              [](const RopeCollider* a, const RopeCollider* b) { return a->joined_ < b->joined_; });
    shapes_.clear();
    joined_.clear();
    for (RopeCollider* c : colliders_) {
        c->index_ = static_cast<std::uint32_t>(shapes_.size());
        shapes_.push_back(ShapeOf(*c, c->CurrentPose()));
        joined_.push_back(c->joined_);
    }
    BuildGrid();
}

int RopeColliderWorld::CellOf(float v, int axis) const {
    // The floor of f without working it out: it is above zero exactly when f is at least one, at or
    // past the top cell when f is, and otherwise f cut to a whole number.
    const float f = (v - origin_[axis]) / cell_;
    if (!(f >= 1.0f)) return 0;  // also catches NaN
    const float top = static_cast<float>(dims_[axis] - 1);
    return f >= top ? dims_[axis] - 1 : static_cast<int>(f);
}

void RopeColliderWorld::CellRange(const RopeColliderShape& s, int lo[3], int hi[3]) const {
    for (int a = 0; a < 3; ++a) {
        lo[a] = CellOf(s.boundsMin[a], a);
        hi[a] = CellOf(s.boundsMax[a], a);
    }
}

bool RopeColliderWorld::IsLarge(const int lo[3], const int hi[3]) const {
    std::size_t n = 1;
    for (int a = 0; a < 3; ++a) n *= static_cast<std::size_t>(hi[a] - lo[a] + 1);
    return n > kLargeCells;
}

bool RopeColliderWorld::Fits(const RopeColliderShape& s) const {
    if (cellStart_.empty()) return false;
    for (int a = 0; a < 3; ++a)
        if (!(s.boundsMin[a] >= extentLo_[a] && s.boundsMax[a] <= extentHi_[a])) return false;
    return true;
}

void RopeColliderWorld::InsertIntoCell(std::size_t cell, std::uint32_t index) {
    if (cellCount_[cell] == cellCapacity_[cell]) {
        // Out of room: the run moves to the end, twice as long.
        const std::uint32_t from = cellStart_[cell];
        const std::uint32_t count = cellCount_[cell];
        const auto to = static_cast<std::uint32_t>(cellItems_.size());
        cellItems_.resize(cellItems_.size() + 2 * count + 2);
        std::copy(cellItems_.begin() + from, cellItems_.begin() + from + count, cellItems_.begin() + to);
        cellStart_[cell] = to;
        cellCapacity_[cell] = 2 * count + 2;
    }
    const auto begin = cellItems_.begin() + cellStart_[cell];
    const auto end = begin + cellCount_[cell];
    const std::uint64_t when = joined_[index];
    const auto at = std::upper_bound(begin, end, when, [&](std::uint64_t w, std::uint32_t i) { return w < joined_[i]; });
    std::copy_backward(at, end, end + 1);
    *at = index;
    ++cellCount_[cell];
}

void RopeColliderWorld::File(std::uint32_t index) {
    int lo[3], hi[3];
    CellRange(shapes_[index], lo, hi);
    if (IsLarge(lo, hi)) {
        const std::uint64_t when = joined_[index];
        large_.insert(std::upper_bound(large_.begin(), large_.end(), when,
                                       [&](std::uint64_t w, std::uint32_t i) { return w < joined_[i]; }),
                      index);
        return;
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) InsertIntoCell(CellIndex(x, y, z), index);
}

void RopeColliderWorld::Unfile(std::uint32_t index) {
    if (cellStart_.empty()) return;
    int lo[3], hi[3];
    CellRange(shapes_[index], lo, hi);
    if (IsLarge(lo, hi)) {
        const auto it = std::find(large_.begin(), large_.end(), index);
        if (it != large_.end()) large_.erase(it);
        return;
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) {
                const std::size_t cell = CellIndex(x, y, z);
                const auto begin = cellItems_.begin() + cellStart_[cell];
                const auto end = begin + cellCount_[cell];
                const auto it = std::find(begin, end, index);
                if (it == end) continue;
                std::copy(it + 1, end, it);
                --cellCount_[cell];
            }
}

void RopeColliderWorld::Renumber(std::uint32_t from, std::uint32_t to) {
    if (cellStart_.empty()) return;
    int lo[3], hi[3];
    CellRange(shapes_[from], lo, hi);
    if (IsLarge(lo, hi)) {
        std::replace(large_.begin(), large_.end(), from, to);
        return;
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) {
                const std::size_t cell = CellIndex(x, y, z);
                const auto begin = cellItems_.begin() + cellStart_[cell];
                std::replace(begin, begin + cellCount_[cell], from, to);
            }
}

void RopeColliderWorld::BuildGrid() {
    cellStart_.clear();
    cellCount_.clear();
    cellCapacity_.clear();
    cellItems_.clear();
    large_.clear();
    stamps_.assign(shapes_.size(), 0);
    stamp_ = 0;
    builtCount_ = shapes_.size();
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
    extentLo_ = lo;
    extentHi_ = hi;

    const std::size_t cells = static_cast<std::size_t>(dims_[0]) * dims_[1] * dims_[2];
    cellCount_.assign(cells, 0);
    // Two passes over the items: count per cell, then fill, so the cells are one flat array.
    int clo[3], chi[3];
    for (std::uint32_t i = 0; i < shapes_.size(); ++i) {
        CellRange(shapes_[i], clo, chi);
        if (IsLarge(clo, chi)) {
            large_.push_back(i);
            continue;
        }
        for (int z = clo[2]; z <= chi[2]; ++z)
            for (int y = clo[1]; y <= chi[1]; ++y)
                for (int x = clo[0]; x <= chi[0]; ++x) ++cellCount_[CellIndex(x, y, z)];
    }
    // Room for a couple more in every cell, so a collider coming back does not move its cells.
    cellStart_.resize(cells);
    cellCapacity_.resize(cells);
    std::uint32_t at = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        cellStart_[c] = at;
        cellCapacity_[c] = cellCount_[c] + 2;
        at += cellCapacity_[c];
        cellCount_[c] = 0;
    }
    cellItems_.resize(at);
    std::size_t nextLarge = 0;
    for (std::uint32_t i = 0; i < shapes_.size(); ++i) {
        if (nextLarge < large_.size() && large_[nextLarge] == i) {
            ++nextLarge;
            continue;
        }
        CellRange(shapes_[i], clo, chi);
        for (int z = clo[2]; z <= chi[2]; ++z)
            for (int y = clo[1]; y <= chi[1]; ++y)
                for (int x = clo[0]; x <= chi[0]; ++x) {
                    const std::size_t cell = CellIndex(x, y, z);
                    cellItems_[cellStart_[cell] + cellCount_[cell]++] = i;
                }
    }
}

}  // namespace engine
