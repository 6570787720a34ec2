// The per-world set of enabled rope colliders: their world-space shapes in a uniform grid. A collider
// that is added, removed or moved is filed in or taken out on its own (the transforms tell which moved,
// so this costs what moved); the grid is rebuilt only when a collider changes shape, or one arrives or
// moves outside the grid. Depends on the engine core and RopeCollider.
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/rope/RopeCollider.hpp"

namespace engine {

// A collider as the solver sees it: world space, bounds already inflated by the thickness.
struct RopeColliderShape {
    RopeColliderKind kind = RopeColliderKind::Box;
    glm::vec3 center{0.0f};
    // Box axes as rows, so a world offset turns into box space with one multiply.
    glm::mat3 toLocal{1.0f};
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float thickness = 0.0f;
    float friction = 0.0f;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    // A box along the world axes (toLocal the identity, as for every sand cell).
    bool aligned = false;
};

class RopeColliderWorld : public World::ServiceBase {
public:
    explicit RopeColliderWorld(World& world);
    RopeColliderWorld(const RopeColliderWorld&) = delete;
    RopeColliderWorld& operator=(const RopeColliderWorld&) = delete;

    // The world's collider set, made on first use.
    static RopeColliderWorld& For(World& world);

    void Add(RopeCollider& collider);
    void Remove(RopeCollider& collider);
    void MarkDirty() { dirty_ = true; }

    // Once per step before queries: notices moved colliders, files the ones added since, and rebuilds
    // the grid if that is needed.
    void Refresh();
    std::size_t colliderCount() const { return colliders_.size() + pending_.size(); }
    std::uint64_t rebuildCount() const { return rebuildCount_; }
    // Changes whenever a collider is filed, taken out, moved or the grid rebuilt, so a solver can tell
    // that the colliders are as they were at its last step.
    std::uint64_t version() const { return version_; }
    const RopeColliderShape& shape(std::uint32_t index) const { return shapes_[index]; }
    const std::vector<RopeColliderShape>& shapes() const { return shapes_; }

    // Calls visit(index) once for every collider whose inflated bounds overlap the box, in the order the
    // colliders were added. Not re-entrant.
    template <class Visit>
    void Query(glm::vec3 lo, glm::vec3 hi, Visit&& visit) {
        if (shapes_.empty()) return;
        for (std::uint32_t i : large_)
            if (Overlaps(shapes_[i], lo, hi)) visit(i);
        if (cellStart_.empty()) return;
        if (++stamp_ == 0) {
            // Once every four billion queries: start the marks over rather than mistake an old one.
            for (auto& s : stamps_) s = 0;
            stamp_ = 1;
        }
        int clo[3], chi[3];
        for (int a = 0; a < 3; ++a) {
            clo[a] = CellOf(lo[a], a);
            chi[a] = CellOf(hi[a], a);
        }
        for (int z = clo[2]; z <= chi[2]; ++z)
            for (int y = clo[1]; y <= chi[1]; ++y)
                for (int x = clo[0]; x <= chi[0]; ++x) {
                    const std::size_t cell = CellIndex(x, y, z);
                    const std::uint32_t end = cellStart_[cell] + cellCount_[cell];
                    for (std::uint32_t k = cellStart_[cell]; k < end; ++k) {
                        const std::uint32_t i = cellItems_[k];
                        if (stamps_[i] == stamp_) continue;
                        stamps_[i] = stamp_;
                        if (Overlaps(shapes_[i], lo, hi)) visit(i);
                    }
                }
    }

private:
    static bool Overlaps(const RopeColliderShape& s, glm::vec3 lo, glm::vec3 hi) {
        return s.boundsMin.x <= hi.x && s.boundsMax.x >= lo.x && s.boundsMin.y <= hi.y && s.boundsMax.y >= lo.y &&
               s.boundsMin.z <= hi.z && s.boundsMax.z >= lo.z;
    }
    int CellOf(float v, int axis) const;
    std::size_t CellIndex(int x, int y, int z) const {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(dims_[1]) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(dims_[0]) +
               static_cast<std::size_t>(x);
    }
    void Rebuild();
    void BuildGrid();
    void CellRange(const RopeColliderShape& s, int lo[3], int hi[3]) const;
    bool IsLarge(const int lo[3], const int hi[3]) const;
    bool Fits(const RopeColliderShape& s) const;
    void File(std::uint32_t index);
    void Unfile(std::uint32_t index);
    void Renumber(std::uint32_t from, std::uint32_t to);
    void InsertIntoCell(std::size_t cell, std::uint32_t index);
    void TakeOut(std::uint32_t index);
    void Refile(std::uint32_t index);

    // Filed colliders, with their shapes and when they joined; the grid's items are indices into them.
    std::vector<RopeCollider*> colliders_;
    std::vector<RopeColliderShape> shapes_;
    std::vector<std::uint64_t> joined_;
    // Enabled since the last step, filed at the next one.
    std::vector<RopeCollider*> pending_;
    std::uint64_t nextJoined_ = 0;
    glm::vec3 origin_{0.0f};
    glm::vec3 extentLo_{0.0f};
    glm::vec3 extentHi_{0.0f};
    float cell_ = 1.0f;
    int dims_[3] = {0, 0, 0};
    std::size_t builtCount_ = 0;
    // Each cell owns a run of cellItems_, in joining order, with room to spare; a cell that outgrows its
    // run moves to the end of the array, leaving its old run unused until the next rebuild.
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellCount_;
    std::vector<std::uint32_t> cellCapacity_;
    std::vector<std::uint32_t> cellItems_;
    // Colliders spanning too many cells (a floor slab) are kept aside, in joining order, and tested on
    // every query.
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t stamp_ = 0;
    std::uint64_t rebuildCount_ = 0;
    std::uint64_t version_ = 0;
    bool dirty_ = false;
    // Filed colliders' transforms are watched on this channel of the world's transform changes.
    World& world_;
    int channel_;
    std::vector<std::uint32_t> moved_;
};

}  // namespace engine
