// Pictures the interface shows that are drawn scenes of their own (a model seen on its own, for an
// icon): each picture a DrawList, baked once by the renderer into one square sheet of cells, and
// pointed at by the interface's picture quads. Depends on DrawList only; no GL.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/draw/DrawList.hpp"

namespace engine::draw {

struct PictureSheet {
    // Tells one sheet from another: the renderer bakes again only when a frame brings a new id.
    std::uint64_t id = 0;
    // Pixels a cell is rendered at, before the sheet's mipmaps bring it down to the size it shows at.
    int cellPixels = 256;
    // Cells a row (and rows): picture i lies in column i % columns, row i / columns from the bottom.
    int columns = 4;
    // Each picture's scene with its own view and projection; the cell is cleared to clear, so what
    // the scene leaves undrawn shows what lies behind the quad.
    std::vector<DrawList> pictures;

    int sheetPixels() const { return cellPixels * columns; }
    // The uv rectangle (min, max) of picture i, a pixel in from the cell's edges so filtering never
    // reaches a neighbour.
    static glm::vec4 CellUv(int index, int columns, int cellPixels) {
        const float cell = 1.0f / static_cast<float>(columns);
        const float inset = 1.0f / static_cast<float>(cellPixels * columns);
        const float u = static_cast<float>(index % columns) * cell, v = static_cast<float>(index / columns) * cell;
        return {u + inset, v + inset, u + cell - inset, v + cell - inset};
    }
};

}  // namespace engine::draw
