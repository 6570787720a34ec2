// A uniform grid over the bounds of static colliders, built in one pass, kept up to date one item at a
// time as statics come and go, and queried by bounds without allocating. Depends on the physics shapes
// (Bounds) only.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.hpp"

namespace engine {

class StaticGrid {
public:
    // Files the items named by `ids` (ascending indices into `items`); the same vector, grown or not,
    // must be passed to Insert, Remove and Query until the next Build. A cellSize of 0 picks twice the
    // items' mean size, so a small query touches a handful of cells.
    void Build(const std::vector<Bounds>& items, const std::vector<std::uint32_t>& ids, float cellSize);
    // Files one more item. Answers false, changing nothing, when its bounds leave the built extent:
    // the grid must then be built again.
    bool Insert(std::uint32_t index, const std::vector<Bounds>& items);
    // Takes an item out; `items[index]` must still hold the bounds it was filed with.
    void Remove(std::uint32_t index, const std::vector<Bounds>& items);

    // Calls visit(index) once for every item whose bounds intersect `query`, in the order a build over
    // the same items would give. Not re-entrant: a visit must not start another query on the same grid.
    template <class Visit>
    void Query(const Bounds& query, const std::vector<Bounds>& items, Visit&& visit) {
        if (items.empty()) return;
        for (std::uint32_t i : large_)
            if (items[i].Intersects(query)) visit(i);
        if (dims_[0] == 0 || !extent_.Intersects(query)) return;
        if (++stamp_ == 0) {
            // Once every four billion queries: start the marks over rather than mistake an old one.
            for (auto& s : stamps_) s = 0;
            stamp_ = 1;
        }
        int lo[3], hi[3];
        CellRange(query, lo, hi);
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x) {
                    const std::size_t cell = Index(x, y, z);
                    const std::uint32_t begin = cellStart_[cell];
                    const std::uint32_t end = begin + cellCount_[cell];
                    for (std::uint32_t k = begin; k < end; ++k) {
                        const std::uint32_t i = cellItems_[k];
                        if (stamps_[i] == stamp_) continue;
                        stamps_[i] = stamp_;
                        if (items[i].Intersects(query)) visit(i);
                    }
                }
    }

    float cellSize() const { return cell_; }
    std::size_t cellCount() const { return static_cast<std::size_t>(dims_[0]) * dims_[1] * dims_[2]; }

private:
    void CellRange(const Bounds& b, int lo[3], int hi[3]) const;
    bool IsLarge(const int lo[3], const int hi[3]) const;
    void InsertIntoCell(std::size_t cell, std::uint32_t index);
    std::size_t Index(int x, int y, int z) const {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(dims_[1]) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(dims_[0]) +
               static_cast<std::size_t>(x);
    }

    Bounds extent_;
    float cell_ = 1.0f;
    int dims_[3] = {0, 0, 0};
    // Each cell owns a run of cellItems_, ascending, with room to spare; a cell that outgrows its run
    // moves to the end of the array, leaving its old run unused until the next build.
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellCount_;
    std::vector<std::uint32_t> cellCapacity_;
    std::vector<std::uint32_t> cellItems_;
    // Items spanning too many cells are kept aside, ascending, and tested on every query.
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t stamp_ = 0;
};

}  // namespace engine
