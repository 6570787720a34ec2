// A cell field's surface: every cell that is there is covered once, at the heights of its corners
// (a sloping cell split from its first corner to the opposite one), flat runs of one height are joined
// into faces of at most the given number of cells a side, and cells that are not there stay open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw/DrawList.hpp"

namespace {

using engine::draw::CellField;
using engine::draw::CellVertex;

CellField Field(int columns, int rows, float step, float height) {
    CellField f;
    f.origin = {-3.0f, 5.0f};
    f.step = step;
    f.columns = columns;
    f.rows = rows;
    f.heights.assign(static_cast<std::size_t>((columns + 1) * (rows + 1)), height);
    f.colors.assign(static_cast<std::size_t>(4 * columns * rows), 200);
    return f;
}

void Lower(CellField& f, int cornerColumn, int cornerRow, float height) {
    f.heights[static_cast<std::size_t>(cornerRow * (f.columns + 1) + cornerColumn)] = height;
}

void Remove(CellField& f, int column, int row) {
    f.colors[4 * static_cast<std::size_t>(row * f.columns + column) + 3] = 0;
}

// The height of the surface at (x, z) if one of the triangles covers it, and how many do.
std::optional<float> SurfaceAt(const std::vector<CellVertex>& mesh, float x, float z, int* covering) {
    std::optional<float> found;
    *covering = 0;
    for (std::size_t t = 0; t + 2 < mesh.size(); t += 3) {
        const glm::vec3 a = mesh[t].position, b = mesh[t + 1].position, c = mesh[t + 2].position;
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(d) < 1e-9f) continue;
        const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        const float w = 1.0f - u - v;
        if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
        ++*covering;
        found = u * a.y + v * b.y + w * c.y;
    }
    return found;
}

// The height a cell's surface must have at (s, t) inside it (0..1 each way from its first corner):
// flat, or split from corner (0, 0) to (1, 1).
float ExpectedHeight(const CellField& f, int c, int r, float s, float t) {
    const float h00 = f.Corner(c, r).y, h10 = f.Corner(c + 1, r).y, h11 = f.Corner(c + 1, r + 1).y,
                h01 = f.Corner(c, r + 1).y;
    return s >= t ? h00 + s * (h10 - h00) + t * (h11 - h10) : h00 + t * (h01 - h00) + s * (h11 - h01);
}

TEST(CellFieldMesh, CoversEveryCellThereOnceAtItsCornersHeightsAndJoinsFlatRuns) {
    struct Case {
        std::string what;
        int columns, rows, most;
        std::function<void(CellField&)> shape;
        // The most triangles the joined surface may take (every cell alone takes two).
        std::size_t mostTriangles;
    };
    const Case cases[] = {
        {"a flat field", 6, 6, 4, [](CellField&) {}, 8},
        {"a flat field joined in one face", 5, 3, 8, [](CellField&) {}, 2},
        {"a dug hole lowers the corners round it", 7, 7, 8,
         [](CellField& f) {
             for (int r = 2; r <= 4; ++r)
                 for (int c = 2; c <= 4; ++c) Lower(f, c, r, 0.03f);
         },
         2 * 16 + 2 * 4 + 8},
        {"a single corner dug", 4, 4, 8, [](CellField& f) { Lower(f, 1, 2, 0.1f); }, 2 * 4 + 8},
        {"cells that are not there stay open", 6, 5, 8,
         [](CellField& f) {
             Remove(f, 0, 0);
             Remove(f, 3, 2);
             for (int r = 0; r < 5; ++r) Remove(f, 5, r);
         },
         2 * 24},
        {"one cell", 1, 1, 1, [](CellField&) {}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CellField field = Field(k.columns, k.rows, 0.5f, 0.32f);
        k.shape(field);
        std::vector<CellVertex> mesh;
        engine::draw::BuildCellFieldMesh(field, k.most, mesh);
        ASSERT_EQ(mesh.size() % 3, 0u);
        EXPECT_LE(mesh.size() / 3, k.mostTriangles);
        for (const CellVertex& v : mesh) {
            EXPECT_GT(v.normal.y, 0.0f);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
        }
        // The faces' area on the ground is the cells' own: nothing is covered twice.
        double area = 0.0;
        for (std::size_t t = 0; t + 2 < mesh.size(); t += 3) {
            const glm::vec3 a = mesh[t].position, b = mesh[t + 1].position, c = mesh[t + 2].position;
            area += 0.5 * std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
        }
        int cells = 0;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.columns; ++c) cells += field.Has(c, r) ? 1 : 0;
        EXPECT_NEAR(area, static_cast<double>(cells) * field.step * field.step, 1e-4);
        // No face is longer than `most` cells either way.
        for (std::size_t t = 0; t + 2 < mesh.size(); t += 3)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const glm::vec3 d = mesh[t + i].position - mesh[t + j].position;
                    EXPECT_LE(std::fabs(d.x), static_cast<float>(k.most) * field.step + 1e-4f);
                    EXPECT_LE(std::fabs(d.z), static_cast<float>(k.most) * field.step + 1e-4f);
                }
        const float spots[][2] = {{0.3f, 0.6f}, {0.7f, 0.2f}, {0.5f, 0.9f}, {0.15f, 0.1f}, {0.9f, 0.85f}};
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.columns; ++c)
                for (const auto& spot : spots) {
                    const float x = field.origin.x + field.step * (static_cast<float>(c) + spot[0]);
                    const float z = field.origin.y + field.step * (static_cast<float>(r) + spot[1]);
                    int covering = 0;
                    const std::optional<float> h = SurfaceAt(mesh, x, z, &covering);
                    if (!field.Has(c, r)) {
                        EXPECT_EQ(covering, 0) << "cell " << c << ", " << r << " is not there";
                        continue;
                    }
                    // A spot on the edge between two triangles is in both: the area below shows no two overlap.
                    ASSERT_GE(covering, 1) << "cell " << c << ", " << r;
                    EXPECT_NEAR(*h, ExpectedHeight(field, c, r, spot[0], spot[1]), 1e-5f) << "cell " << c << ", " << r;
                }
    }
}

TEST(CellFieldMesh, AFieldWhoseListsDoNotFitItsCountsDrawsNothing) {
    CellField tooFewHeights = Field(3, 3, 1.0f, 0.0f);
    tooFewHeights.heights.pop_back();
    CellField tooFewColors = Field(3, 3, 1.0f, 0.0f);
    tooFewColors.colors.resize(4 * 8);
    CellField noStep = Field(3, 3, 0.0f, 0.0f);
    CellField empty;
    for (const CellField* f : {&tooFewHeights, &tooFewColors, &noStep, &empty}) {
        std::vector<CellVertex> mesh(3);
        engine::draw::BuildCellFieldMesh(*f, 4, mesh);
        EXPECT_EQ(mesh.size(), 3u) << "appends nothing";
    }
}

}  // namespace
