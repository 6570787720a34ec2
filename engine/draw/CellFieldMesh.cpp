#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "engine/draw/DrawList.hpp"

namespace engine::draw {

namespace {

// An upward unit normal of the triangle, or straight up for one with no area.
glm::vec3 UpwardNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    if (n.y < 0.0f) n = -n;
    const float length = glm::length(n);
    return length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

void Triangle(std::vector<CellVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 n = UpwardNormal(a, b, c);
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

}  // namespace

void BuildCellFieldMesh(const CellField& field, int most, std::vector<CellVertex>& out) {
    if (!field.Valid()) return;
    most = std::max(most, 1);
    const int columns = field.columns, rows = field.rows;
    auto height = [&](int c, int r) { return field.heights[static_cast<std::size_t>(r * (columns + 1) + c)]; };
    // The height of a flat cell; NaN for one that slopes (NaN equals nothing, so it joins nothing).
    auto flatAt = [&](int c, int r) {
        const float h = height(c, r);
        return height(c + 1, r) == h && height(c, r + 1) == h && height(c + 1, r + 1) == h ? h : std::nanf("");
    };
    std::vector<std::uint8_t> done(static_cast<std::size_t>(columns * rows), 0);
    auto free = [&](int c, int r) { return field.Has(c, r) && !done[static_cast<std::size_t>(r * columns + c)]; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (!free(c, r)) continue;
            const float h = flatAt(c, r);
            if (std::isnan(h)) {
                done[static_cast<std::size_t>(r * columns + c)] = 1;
                const glm::vec3 a = field.Corner(c, r), b = field.Corner(c + 1, r), d = field.Corner(c + 1, r + 1),
                                e = field.Corner(c, r + 1);
                Triangle(out, a, b, d);
                Triangle(out, a, d, e);
                continue;
            }
            // As wide along the row as flat free cells of the same height go, then as deep as whole
            // rows of that width do.
            auto joins = [&](int cc, int rr) { return free(cc, rr) && flatAt(cc, rr) == h; };
            int width = 1, depth = 1;
            while (width < most && c + width < columns && joins(c + width, r)) ++width;
            for (; depth < most && r + depth < rows; ++depth) {
                bool whole = true;
                for (int k = 0; k < width && whole; ++k) whole = joins(c + k, r + depth);
                if (!whole) break;
            }
            for (int rr = r; rr < r + depth; ++rr)
                for (int cc = c; cc < c + width; ++cc) done[static_cast<std::size_t>(rr * columns + cc)] = 1;
            const glm::vec3 a = field.Corner(c, r), b = field.Corner(c + width, r),
                            d = field.Corner(c + width, r + depth), e = field.Corner(c, r + depth);
            const glm::vec3 up{0.0f, 1.0f, 0.0f};
            for (const glm::vec3& p : {a, b, d, a, d, e}) out.push_back({p, up});
        }
}

}  // namespace engine::draw
