// An unbounded spatial hash of item bounds: cells of a fixed size hashed into buckets, so items can be
// filed and taken out one at a time anywhere, as often as they move, and queried by bounds without
// allocating. For colliders that move but are never swept (kinematic bodies that pair as statics).
// Depends on the physics shapes (Bounds) only.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.hpp"

namespace engine {

class HashGrid {
public:
    explicit HashGrid(float cellSize = 1.0f) : cell_(cellSize > 1e-4f ? cellSize : 1.0f) {}

    // Files the item with its bounds; an item is filed once at a time. Taking it out costs the cells
    // it covers, however many other items share them.
    void Insert(std::uint32_t item, const Bounds& bounds);
    void Remove(std::uint32_t item);
    std::size_t size() const { return count_; }

    // Calls visit(item) once for every item whose bounds (as `items[item]`) intersect `query`. The order
    // depends only on the query and the history of inserts and removals. Not re-entrant.
    template <class Visit>
    void Query(const Bounds& query, const std::vector<Bounds>& items, Visit&& visit) {
        if (count_ == 0) return;
        if (++stamp_ == 0) {
            for (auto& s : stamps_) s = 0;
            stamp_ = 1;
        }
        auto once = [&](std::uint32_t item) {
            if (stamps_[item] == stamp_) return;
            stamps_[item] = stamp_;
            if (items[item].Intersects(query)) visit(item);
        };
        for (std::uint32_t item : large_) once(item);
        int lo[3], hi[3];
        if (!CellRange(query, lo, hi) || Cells(lo, hi) > nodes_.size()) {
            // A query larger than everything filed walks the nodes instead of the cells.
            for (const Node& n : nodes_)
                if (n.item != kFree) once(n.item);
            return;
        }
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x)
                    for (std::uint32_t k = buckets_[Bucket(x, y, z)]; k != kEnd; k = nodes_[k].next) {
                        const Node& n = nodes_[k];
                        if (n.x == x && n.y == y && n.z == z) once(n.item);
                    }
    }

private:
    static constexpr std::uint32_t kEnd = 0xffffffffu;
    static constexpr std::uint32_t kFree = 0xffffffffu;
    // An item covering more cells than this is tested against every query instead.
    static constexpr std::size_t kMaxCellsPerItem = 64;

    // A cell of an item: in its bucket's list (both ways, so it leaves in one step) and in its item's.
    struct Node {
        int x, y, z;
        std::uint32_t item;
        std::uint32_t next;
        std::uint32_t prev;  // kEnd at the head of the bucket
        std::uint32_t itemNext;
    };

    bool CellRange(const Bounds& b, int lo[3], int hi[3]) const;
    static std::size_t Cells(const int lo[3], const int hi[3]) {
        return static_cast<std::size_t>(hi[0] - lo[0] + 1) * static_cast<std::size_t>(hi[1] - lo[1] + 1) *
               static_cast<std::size_t>(hi[2] - lo[2] + 1);
    }
    std::size_t Bucket(int x, int y, int z) const {
        const auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                       static_cast<std::uint32_t>(z) * 83492791u;
        return h & (buckets_.size() - 1);
    }
    void Grow();
    void Link(std::uint32_t node);

    float cell_;
    std::vector<std::uint32_t> buckets_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> freeNodes_;
    // Per item: its first node (kEnd when it is filed as large or not at all) and whether it is filed.
    std::vector<std::uint32_t> itemNodes_;
    std::vector<std::uint8_t> filed_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t stamp_ = 0;
    std::size_t count_ = 0;
};

}  // namespace engine
