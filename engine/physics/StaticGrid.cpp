// Building the static grid: cell size, a counting pass and a filling pass into one flat item list.
// Depends on the physics shapes (Bounds) only.
#include "engine/physics/StaticGrid.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// An item covering more cells than this is tested against every query instead.
constexpr std::size_t kMaxCellsPerItem = 64;
}  // namespace

void StaticGrid::CellRange(const Bounds& b, int lo[3], int hi[3]) const {
    for (int a = 0; a < 3; ++a) {
        const float from = std::floor((b.min[a] - extent_.min[a]) / cell_);
        const float to = std::floor((b.max[a] - extent_.min[a]) / cell_);
        const float last = static_cast<float>(dims_[a] - 1);
        lo[a] = static_cast<int>(std::clamp(from, 0.0f, last));
        hi[a] = static_cast<int>(std::clamp(to, 0.0f, last));
    }
}

void StaticGrid::Build(const std::vector<Bounds>& items, float cellSize) {
    const std::size_t n = items.size();
    stamps_.assign(n, 0);
    stamp_ = 0;
    large_.clear();
    cellItems_.clear();
    if (n == 0) {
        dims_[0] = dims_[1] = dims_[2] = 0;
        cellStart_.assign(1, 0);
        return;
    }

    extent_ = items[0];
    double meanSize = 0.0;
    for (const Bounds& b : items) {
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
    cellStart_.assign(cells + 1, 0);
    int lo[3], hi[3];
    for (std::uint32_t i = 0; i < n; ++i) {
        CellRange(items[i], lo, hi);
        const std::size_t covered = static_cast<std::size_t>(hi[0] - lo[0] + 1) *
                                    static_cast<std::size_t>(hi[1] - lo[1] + 1) *
                                    static_cast<std::size_t>(hi[2] - lo[2] + 1);
        if (covered > kMaxCellsPerItem) {
            large_.push_back(i);
            continue;
        }
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x) ++cellStart_[Index(x, y, z) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellItems_.resize(cellStart_[cells]);
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!large_.empty() && std::binary_search(large_.begin(), large_.end(), i)) continue;
        CellRange(items[i], lo, hi);
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x) cellItems_[cursor_[Index(x, y, z)]++] = i;
    }
}

}  // namespace engine
