#include "game/flow/WalkableWay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>

#include "engine/physics/Body.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"

namespace game {

namespace {

// Room round both ends for the way to swing out.
constexpr float kSearchMargin = 4.0f;
constexpr int kMaxCellsAcross = 240;

bool Contains(const WallFootprint& w, glm::vec2 p, float grow) {
    return p.x >= w.min.x - grow && p.x <= w.max.x + grow && p.y >= w.min.y - grow && p.y <= w.max.y + grow;
}

// Whether the segment meets the rectangle grown by `grow`: the slab test on both axes.
bool SegmentMeets(const WallFootprint& w, glm::vec2 a, glm::vec2 b, float grow) {
    const glm::vec2 lo = w.min - glm::vec2(grow), hi = w.max + glm::vec2(grow);
    const glm::vec2 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(d[axis]) < 1e-7f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float ta = (lo[axis] - a[axis]) / d[axis], tb = (hi[axis] - a[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

std::vector<WallFootprint> WalkableWay::WallsAround(engine::World& world, glm::vec2 a, glm::vec2 b, float margin) {
    std::vector<WallFootprint> walls;
    const glm::vec2 middle = (a + b) * 0.5f;
    const float radius = glm::length(b - a) * 0.5f + margin;
    std::vector<engine::Collider*> found;
    engine::Physics::Of(world).OverlapSphere({middle.x, 1.0f, middle.y}, radius, found, engine::Physics::kAllLayers,
                                             engine::QueryTriggers::Ignore);
    for (engine::Collider* c : found) {
        // Whatever moves (the character, the bills) is no wall, and only what stands on the ground
        // up to a character's knees stops a walk.
        if (!c || c->isTrigger || c->attachedBody()) continue;
        const engine::Bounds box = c->bounds();
        if (box.max.y < 0.2f || box.min.y > 1.0f) continue;
        walls.push_back({{box.min.x, box.min.z}, {box.max.x, box.max.z}});
    }
    return walls;
}

bool WalkableWay::Crosses(const std::vector<WallFootprint>& walls, glm::vec2 a, glm::vec2 b, float clearance) {
    for (const WallFootprint& w : walls) {
        // An end already that close to the wall: only the wall itself counts, not its margin.
        const bool leaning = Contains(w, a, clearance) || Contains(w, b, clearance);
        if (SegmentMeets(w, a, b, leaning ? 0.0f : clearance)) return true;
    }
    return false;
}

std::vector<glm::vec2> WalkableWay::Find(const std::vector<WallFootprint>& walls, glm::vec2 a, glm::vec2 b,
                                         float clearance, float cell) {
    if (!Crosses(walls, a, b, clearance)) return {a, b};
    cell = std::max(cell, 0.05f);
    // Round both ends, and wide enough to walk round every wall given: the way into a pen can start
    // by going away from it.
    glm::vec2 lo = glm::min(a, b) - glm::vec2(kSearchMargin), hi = glm::max(a, b) + glm::vec2(kSearchMargin);
    for (const WallFootprint& w : walls) {
        lo = glm::min(lo, w.min - glm::vec2(clearance + 2.0f * cell));
        hi = glm::max(hi, w.max + glm::vec2(clearance + 2.0f * cell));
    }
    const int nx = std::clamp(static_cast<int>(std::ceil((hi.x - lo.x) / cell)) + 1, 2, kMaxCellsAcross);
    const int nz = std::clamp(static_cast<int>(std::ceil((hi.y - lo.y) / cell)) + 1, 2, kMaxCellsAcross);
    auto centre = [&](int i, int j) {
        return lo + glm::vec2((static_cast<float>(i) + 0.5f) * cell, (static_cast<float>(j) + 0.5f) * cell);
    };
    auto cellOf = [&](glm::vec2 p) {
        const int i = std::clamp(static_cast<int>((p.x - lo.x) / cell), 0, nx - 1);
        const int j = std::clamp(static_cast<int>((p.y - lo.y) / cell), 0, nz - 1);
        return j * nx + i;
    };
    const std::size_t count = static_cast<std::size_t>(nx * nz);
    std::vector<std::uint8_t> blocked(count, 0);
    for (const WallFootprint& w : walls) {
        const int i0 = std::max(0, static_cast<int>(std::floor((w.min.x - clearance - lo.x) / cell)));
        const int i1 = std::min(nx - 1, static_cast<int>(std::floor((w.max.x + clearance - lo.x) / cell)));
        const int j0 = std::max(0, static_cast<int>(std::floor((w.min.y - clearance - lo.y) / cell)));
        const int j1 = std::min(nz - 1, static_cast<int>(std::floor((w.max.y + clearance - lo.y) / cell)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                if (Contains(w, centre(i, j), clearance)) blocked[static_cast<std::size_t>(j * nx + i)] = 1;
    }
    const int start = cellOf(a), goal = cellOf(b);
    blocked[static_cast<std::size_t>(start)] = 0;
    blocked[static_cast<std::size_t>(goal)] = 0;

    // A* over the grid, eight neighbours, no corner cutting past a blocked cell.
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> cost(count, inf);
    std::vector<int> from(count, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    auto estimate = [&](int k) { return glm::length(centre(k % nx, k / nx) - centre(goal % nx, goal / nx)); };
    cost[static_cast<std::size_t>(start)] = 0.0f;
    open.push({estimate(start), start});
    bool reached = false;
    while (!open.empty()) {
        const auto [f, k] = open.top();
        open.pop();
        if (k == goal) {
            reached = true;
            break;
        }
        const float g = cost[static_cast<std::size_t>(k)];
        if (f - estimate(k) > g + 1e-4f) continue;
        const int i = k % nx, j = k / nx;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if (!di && !dj) continue;
                const int ni = i + di, nj = j + dj;
                if (ni < 0 || nj < 0 || ni >= nx || nj >= nz) continue;
                const int n = nj * nx + ni;
                if (blocked[static_cast<std::size_t>(n)]) continue;
                if (di && dj &&
                    (blocked[static_cast<std::size_t>(j * nx + ni)] || blocked[static_cast<std::size_t>(nj * nx + i)]))
                    continue;
                const float step = (di && dj) ? 1.41421356f : 1.0f;
                if (g + step < cost[static_cast<std::size_t>(n)]) {
                    cost[static_cast<std::size_t>(n)] = g + step;
                    from[static_cast<std::size_t>(n)] = k;
                    open.push({g + step + estimate(n), n});
                }
            }
    }
    if (!reached) return {};

    std::vector<glm::vec2> cells;
    for (int k = goal; k != -1; k = from[static_cast<std::size_t>(k)]) cells.push_back(centre(k % nx, k / nx));
    std::reverse(cells.begin(), cells.end());
    cells.front() = a;
    cells.back() = b;
    // Pull the string: from each corner, on to the farthest cell still in plain sight. The grid kept
    // the whole clearance; the sight test keeps most of it, so a pulled corner never grazes a wall.
    std::vector<glm::vec2> way{a};
    std::size_t at = 0;
    while (at + 1 < cells.size()) {
        std::size_t next = at + 1;
        for (std::size_t k = cells.size() - 1; k > at + 1; --k)
            if (!Crosses(walls, cells[at], cells[k], clearance * 0.8f)) {
                next = k;
                break;
            }
        way.push_back(cells[next]);
        at = next;
    }
    return way;
}

}  // namespace game
