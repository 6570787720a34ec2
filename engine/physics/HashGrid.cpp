// The spatial hash: cell ranges, filing an item in the cells it covers and taking it out, growing the
// bucket table as items arrive. Depends on the physics shapes (Bounds) only.
#include "engine/physics/HashGrid.hpp"

#include <algorithm>

namespace engine {

namespace {
// Beyond this a coordinate is not a cell worth hashing (and an int would overflow).
constexpr float kFarthest = 1e8f;
}  // namespace

bool HashGrid::CellRange(const Bounds& b, int lo[3], int hi[3]) const {
    for (int a = 0; a < 3; ++a) {
        const float from = std::floor(b.min[a] / cell_);
        const float to = std::floor(b.max[a] / cell_);
        // Also false for NaN.
        if (!(from >= -kFarthest && to <= kFarthest && from <= to)) return false;
        lo[a] = static_cast<int>(from);
        hi[a] = static_cast<int>(to);
    }
    return true;
}

void HashGrid::Link(std::uint32_t node) {
    Node& n = nodes_[node];
    std::uint32_t& head = buckets_[Bucket(n.x, n.y, n.z)];
    n.next = head;
    n.prev = kEnd;
    if (head != kEnd) nodes_[head].prev = node;
    head = node;
}

void HashGrid::Grow() {
    // Twice the buckets, the nodes linked again in their order, so the lists stay in a fixed order.
    buckets_.assign(std::max<std::size_t>(64, buckets_.size() * 2), kEnd);
    for (std::uint32_t k = 0; k < nodes_.size(); ++k)
        if (nodes_[k].item != kFree) Link(k);
}

void HashGrid::Insert(std::uint32_t item, const Bounds& bounds) {
    if (stamps_.size() <= item) {
        stamps_.resize(item + 1, 0);
        itemNodes_.resize(item + 1, kEnd);
        filed_.resize(item + 1, 0);
    }
    if (filed_[item]) Remove(item);
    filed_[item] = 1;
    ++count_;
    int lo[3], hi[3];
    if (!CellRange(bounds, lo, hi) || Cells(lo, hi) > kMaxCellsPerItem) {
        large_.insert(std::upper_bound(large_.begin(), large_.end(), item), item);
        return;
    }
    const std::size_t needed = nodes_.size() - freeNodes_.size() + Cells(lo, hi);
    if (buckets_.empty() || needed > buckets_.size()) Grow();
    std::uint32_t first = kEnd;
    for (int z = hi[2]; z >= lo[2]; --z)
        for (int y = hi[1]; y >= lo[1]; --y)
            for (int x = hi[0]; x >= lo[0]; --x) {
                std::uint32_t k;
                if (!freeNodes_.empty()) {
                    k = freeNodes_.back();
                    freeNodes_.pop_back();
                } else {
                    k = static_cast<std::uint32_t>(nodes_.size());
                    nodes_.push_back({});
                }
                nodes_[k] = {x, y, z, item, kEnd, kEnd, first};
                first = k;
                Link(k);
            }
    itemNodes_[item] = first;
}

void HashGrid::Remove(std::uint32_t item) {
    if (item >= filed_.size() || !filed_[item]) return;
    filed_[item] = 0;
    --count_;
    std::uint32_t k = itemNodes_[item];
    if (k == kEnd) {
        const auto it = std::lower_bound(large_.begin(), large_.end(), item);
        if (it != large_.end() && *it == item) large_.erase(it);
        return;
    }
    while (k != kEnd) {
        Node& n = nodes_[k];
        if (n.prev != kEnd)
            nodes_[n.prev].next = n.next;
        else
            buckets_[Bucket(n.x, n.y, n.z)] = n.next;
        if (n.next != kEnd) nodes_[n.next].prev = n.prev;
        const std::uint32_t following = n.itemNext;
        n.item = kFree;
        freeNodes_.push_back(k);
        k = following;
    }
    itemNodes_[item] = kEnd;
}

}  // namespace engine
