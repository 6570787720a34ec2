// Picture quads: each picture's cell of the sheet, and the uv a picture quad carries into the quad
// pass, told from glyphs and shapes by its sign.
#include <gtest/gtest.h>

#include "engine/draw/DrawList.hpp"
#include "engine/draw/PictureSheet.hpp"

namespace {

using engine::draw::DrawList;
using engine::draw::PictureSheet;
using engine::draw::QuadShape;
using engine::draw::QuadVertex;

TEST(PictureSheetTest, EachPictureHasItsOwnCellInsetFromItsNeighbours) {
    struct Case {
        int index, columns, cellPixels;
        float u0, v0;
    };
    const Case cases[] = {{0, 4, 256, 0.0f, 0.0f},
                          {3, 4, 256, 0.75f, 0.0f},
                          {4, 4, 256, 0.0f, 0.25f},
                          {14, 4, 256, 0.5f, 0.75f},
                          {5, 3, 100, 2.0f / 3.0f, 1.0f / 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const glm::vec4 uv = PictureSheet::CellUv(c.index, c.columns, c.cellPixels);
        const float cell = 1.0f / static_cast<float>(c.columns), texel = cell / static_cast<float>(c.cellPixels);
        EXPECT_NEAR(uv.x, c.u0 + texel, 1e-6f);
        EXPECT_NEAR(uv.y, c.v0 + texel, 1e-6f);
        EXPECT_NEAR(uv.z, c.u0 + cell - texel, 1e-6f);
        EXPECT_NEAR(uv.w, c.v0 + cell - texel, 1e-6f);
        // The next cell in the row starts past this one's end.
        if ((c.index + 1) % c.columns != 0) {
            EXPECT_GT(PictureSheet::CellUv(c.index + 1, c.columns, c.cellPixels).x, uv.z);
        }
    }
}

TEST(PictureSheetTest, APictureQuadCarriesItsSheetUvBelowZeroCornerByCorner) {
    std::vector<QuadVertex> out;
    const std::array<glm::vec3, 4> corners = {glm::vec3(10, 20, 0), glm::vec3(10, 80, 0), glm::vec3(70, 80, 0),
                                              glm::vec3(70, 20, 0)};
    DrawList::AddQuad(out, corners, {0.25f, 0.5f}, {0.5f, 0.75f}, {0, 0, 0, 1}, QuadShape::Picture);
    ASSERT_EQ(out.size(), 6u);
    for (const QuadVertex& v : out) {
        EXPECT_LT(v.uv.y, -0.5f) << "the quad pass would not take it for a picture";
        const glm::vec2 sheet{v.uv.x, -1.0f - v.uv.y};
        // Bottom left of the quad shows the bottom left of the cell (a GL picture's first row is its bottom).
        const glm::vec2 expected{v.position.x < 40 ? 0.25f : 0.5f, v.position.y < 50 ? 0.5f : 0.75f};
        EXPECT_NEAR(sheet.x, expected.x, 1e-6f);
        EXPECT_NEAR(sheet.y, expected.y, 1e-6f);
        EXPECT_EQ(v.color, glm::vec4(0, 0, 0, 1));
    }
    // Glyphs and shapes never reach below zero.
    out.clear();
    DrawList::AddQuad(out, corners, {0.1f, 0.1f}, {0.2f, 0.2f}, glm::vec4(1), QuadShape::Glyph);
    DrawList::AddQuad(out, corners, {0, 0}, {0, 0}, glm::vec4(1), QuadShape::RoundedRect, 8.0f);
    for (const QuadVertex& v : out) EXPECT_GE(v.uv.y, 0.0f);
}

}  // namespace
