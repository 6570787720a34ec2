// Building the static grid: cell size, a counting pass and a filling pass into one flat item list; and
// filing or taking out a single item. Depends on the physics shapes (Bounds) only.
#include "engine/physics/StaticGrid.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// An item covering more cells than this is tested against every query instead.
constexpr std::size_t kMaxCellsPerItem = 64;
// Room left in every cell at a build, so a cell taking back an item or two does not have to move.
constexpr std::uint32_t kSpare = 2;

bool Inside(const Bounds& inner, const Bounds& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}
}  // namespace

void StaticGrid::CellRange(const Bounds& b, int lo[3], int hi[3]) const {
    // Clamped first and then cut to a whole number, which for a value of at least zero is its floor:
    // the same cells as the floor clamped, without working the floor out.
    for (int a = 0; a < 3; ++a) {
        const float from = (b.min[a] - extent_.min[a]) / cell_;
        const float to = (b.max[a] - extent_.min[a]) / cell_;
        const float last = static_cast<float>(dims_[a] - 1);
        lo[a] = static_cast<int>(std::clamp(from, 0.0f, last));
        hi[a] = static_cast<int>(std::clamp(to, 0.0f, last));
    }
}

bool StaticGrid::IsLarge(const int lo[3], const int hi[3]) const {
    const std::size_t covered = static_cast<std::size_t>(hi[0] - lo[0] + 1) *
                                static_cast<std::size_t>(hi[1] - lo[1] + 1) * static_cast<std::size_t>(hi[2] - lo[2] + 1);
    return covered > kMaxCellsPerItem;
}

void StaticGrid::Build(const std::vector<Bounds>& items, const std::vector<std::uint32_t>& ids, float cellSize) {
    const std::size_t n = ids.size();
    stamps_.assign(items.size(), 0);
    stamp_ = 0;
    large_.clear();
    cellItems_.clear();
    if (n == 0) {
        dims_[0] = dims_[1] = dims_[2] = 0;
        cellStart_.assign(1, 0);
        cellCount_.assign(1, 0);
        cellCapacity_.assign(1, 0);
        return;
    }

    extent_ = items[ids[0]];
    double meanSize = 0.0;
    for (std::uint32_t i : ids) {
        const Bounds& b = items[i];
        extent_ = extent_.Union(b);
        const glm::vec3 s = b.size();
        meanSize += std::max(s.x, std::max(s.y, s.z));
    }
    meanSize /= static_cast<double>(n);
    cell_ = cellSize > 0.0f ? cellSize : static_cast<float>(2.0 * meanSize);
    if (!(cell_ > 1e-4f)) cell_ = 1.0f;

    // Keep the cell count in proportion to the items: a few far-apart statics must not make a huge grid.
    const glm::vec3 span = extent_.size();
    const double limit = 4.0 * static_cast<double>(n) + 64.0;
    for (;;) {
        double total = 1.0;
        for (int a = 0; a < 3; ++a) {
            dims_[a] = std::max(1, static_cast<int>(std::ceil(span[a] / cell_)));
            total *= dims_[a];
        }
        if (total <= limit) break;
        cell_ *= static_cast<float>(std::cbrt(total / limit)) * 1.01f;
    }

    const std::size_t cells = cellCount();
    cellCount_.assign(cells, 0);
    int lo[3], hi[3];
    for (std::uint32_t i : ids) {
        CellRange(items[i], lo, hi);
        if (IsLarge(lo, hi)) {
            large_.push_back(i);
            continue;
        }
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x) ++cellCount_[Index(x, y, z)];
    }
    cellStart_.resize(cells);
    cellCapacity_.resize(cells);
    std::uint32_t at = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        cellStart_[c] = at;
        cellCapacity_[c] = cellCount_[c] + kSpare;
        at += cellCapacity_[c];
        cellCount_[c] = 0;
    }
    cellItems_.resize(at);
    std::size_t nextLarge = 0;
    for (std::uint32_t i : ids) {
        if (nextLarge < large_.size() && large_[nextLarge] == i) {
            ++nextLarge;
            continue;
        }
        CellRange(items[i], lo, hi);
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x) {
                    const std::size_t cell = Index(x, y, z);
                    cellItems_[cellStart_[cell] + cellCount_[cell]++] = i;
                }
    }
}

void StaticGrid::InsertIntoCell(std::size_t cell, std::uint32_t index) {
    if (cellCount_[cell] == cellCapacity_[cell]) {
        // Out of room: the run moves to the end, twice as long.
        const std::uint32_t from = cellStart_[cell];
        const std::uint32_t count = cellCount_[cell];
        const auto to = static_cast<std::uint32_t>(cellItems_.size());
        cellItems_.resize(cellItems_.size() + 2 * count + kSpare);
        std::copy(cellItems_.begin() + from, cellItems_.begin() + from + count, cellItems_.begin() + to);
        cellStart_[cell] = to;
        cellCapacity_[cell] = 2 * count + kSpare;
    }
    // Kept ascending, as a build files them, so queries visit items in the same order either way.
    const auto begin = cellItems_.begin() + cellStart_[cell];
    const auto end = begin + cellCount_[cell];
    const auto at = std::upper_bound(begin, end, index);
    std::copy_backward(at, end, end + 1);
    *at = index;
    ++cellCount_[cell];
}

bool StaticGrid::Insert(std::uint32_t index, const std::vector<Bounds>& items) {
    const Bounds& b = items[index];
    if (dims_[0] == 0 || !Inside(b, extent_)) return false;
    if (stamps_.size() < items.size()) stamps_.resize(items.size(), 0);
    int lo[3], hi[3];
    CellRange(b, lo, hi);
    if (IsLarge(lo, hi)) {
        large_.insert(std::upper_bound(large_.begin(), large_.end(), index), index);
        return true;
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) InsertIntoCell(Index(x, y, z), index);
    return true;
}

void StaticGrid::Remove(std::uint32_t index, const std::vector<Bounds>& items) {
    if (dims_[0] == 0) return;
    int lo[3], hi[3];
    CellRange(items[index], lo, hi);
    if (IsLarge(lo, hi)) {
        const auto it = std::lower_bound(large_.begin(), large_.end(), index);
        if (it != large_.end() && *it == index) large_.erase(it);
        return;
    }
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) {
                const std::size_t cell = Index(x, y, z);
                const auto begin = cellItems_.begin() + cellStart_[cell];
                const auto end = begin + cellCount_[cell];
                const auto it = std::lower_bound(begin, end, index);
                if (it == end || *it != index) continue;
                std::copy(it + 1, end, it);
                --cellCount_[cell];
            }
}

}  // namespace engine
