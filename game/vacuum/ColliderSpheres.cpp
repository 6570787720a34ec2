/*
 * Builds a grid of cells between two corner nodes, gives each a record with its coordinates and a
 * colour sampled from a texture, and can recolour the cells later. The cell's name links the two
 * operations: the layout writes it, and recolouring parses it back to find which pixel to sample.
 * HasCell decides which places exist, both for the layout and for the cell count.
 */
#include "game/vacuum/ColliderSpheres.hpp"

#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "game/vacuum/ResistanceCounter.hpp"

namespace game {

std::string ColliderSpheres::CellName(int column, int row) {
    return std::to_string(column) + "," + std::to_string(row);
}

std::optional<glm::ivec2> ColliderSpheres::ParseCellName(const std::string& name) {
    std::size_t comma = name.find(',');
    // "3,12" gives (3, 12). The split is at the first comma, so "1,2,3" fails on its second piece,
    // "2,3".
    if (comma == std::string::npos) return std::nullopt;
    auto parse = [](const std::string& piece, int& out) {
        // strtol reads an empty piece as 0 and stops at the terminator, so without this check ","
        // would pass as cell (0, 0).
        if (piece.empty()) return false;
        char* end = nullptr;
        long v = std::strtol(piece.c_str(), &end, 10);
        if (*end != '\0') return false;
        out = static_cast<int>(v);
        return true;
    };
    glm::ivec2 cell;
    if (!parse(name.substr(0, comma), cell.x) || !parse(name.substr(comma + 1), cell.y)) return std::nullopt;
    return cell;
}

bool ColliderSpheres::HasCell(int column, int row) const {
    // Checked before the index is formed: with resolution 40, column 40 of row 0 would otherwise
    // land on index 40, which is column 0 of row 1.
    if (column < 0 || row < 0 || column >= resolution || row >= resolution) return false;
    if (hasCell.empty()) return true;
    const std::size_t at = static_cast<std::size_t>(row * resolution + column);
    // A list shorter than the grid leaves the places past its end without a cell.
    return at < hasCell.size() && hasCell[at];
}

int ColliderSpheres::CellCount() const {
    if (hasCell.empty()) return resolution * resolution;
    int n = 0;
    for (int i = 0; i < resolution; ++i)
        for (int j = 0; j < resolution; ++j) n += HasCell(j, i) ? 1 : 0;
    return n;
}

bool ColliderSpheres::CheckResolution(const char* operation) const {
    if (resolution >= 2) return true;
    // Both layouts divide by resolution - 1.
    engine::Log::Error(std::string("ColliderSpheres.") + operation + ": resolution must be at least 2, got " +
                       std::to_string(resolution) + " on '" + sceneObject().name() + "'");
    return false;
}

glm::vec4 ColliderSpheres::SampleColor(int column, int row) const {
    if (!tex) return defaultColor;
    // Whole-pixel steps, rounded down: 256 pixels at resolution 40 give 256 / 39 = 6, so column 39
    // samples pixel 234. Resolution must be at least 2 here; the authoring operations check that
    // first.
    int stepU = tex->width() / (resolution - 1);
    int stepV = tex->height() / (resolution - 1);
    glm::vec4 sample = tex->GetPixel(column * stepU, row * stepV);
    // A fully transparent pixel counts as unpainted and takes the default colour.
    return sample.a == 0.0f ? defaultColor : sample;
}

bool ColliderSpheres::CreateColliders() {
    if (!CheckResolution("CreateColliders")) return false;
    if (!sphereInstance || !upperLeftCorner || !bottomRightCorner) {
        engine::Log::Error("ColliderSpheres.CreateColliders: the cell template and both corners must be set on '" +
                           sceneObject().name() + "'");
        return false;
    }
    while (transform().childCount() > 0) world().DestroyImmediate(transform().GetChild(0)->sceneObject());
    const float xL = upperLeftCorner->worldPosition().x;
    const float xR = bottomRightCorner->worldPosition().x;
    const float zT = upperLeftCorner->worldPosition().z;
    const float zB = bottomRightCorner->worldPosition().z;
    // The number of gaps between cells, so the first and last cells sit exactly on the corners.
    // Corners at x -4 and 4 with resolution 5 give steps of 2, and column 1 lands at -2. Row 0
    // lies at the bottom corner's z.
    const float n = static_cast<float>(resolution - 1);
    for (int i = 0; i < resolution; ++i)
        for (int j = 0; j < resolution; ++j) {
            if (!HasCell(j, i)) continue;
            glm::vec3 position(xL + (xR - xL) / n * static_cast<float>(j), 0.15f,
                               zB + (zT - zB) / n * static_cast<float>(i));
            engine::SceneObject& cell =
                world().Clone(sphereInstance, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
            cell.SetName(CellName(j, i));
            if (auto* counter = cell.Get<ResistanceCounter>())
                counter->sphere = Sphere({static_cast<float>(j), static_cast<float>(i)}, SampleColor(j, i));
        }
    return true;
}

bool ColliderSpheres::UpdateColorsWithTexture() {
    if (!CheckResolution("UpdateColorsWithTexture")) return false;
    for (engine::Transform* child : transform().children()) {
        std::optional<glm::ivec2> cell = ParseCellName(child->sceneObject().name());
        auto* counter = child->sceneObject().Get<ResistanceCounter>();
        if (!cell || !counter) continue;
        // Replaces the whole record, so worldPos also returns to zero.
        counter->sphere =
            Sphere({static_cast<float>(cell->x), static_cast<float>(cell->y)}, SampleColor(cell->x, cell->y));
    }
    return true;
}

void ColliderSpheres::ModifyColliderThickness() {
    for (engine::Transform* child : transform().children())
        if (auto* collider = child->sceneObject().Get<engine::RopeCollider>()) collider->SetThickness(0.0f);
}

}  // namespace game
