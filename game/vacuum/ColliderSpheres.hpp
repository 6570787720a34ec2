// A field's sand: a square grid of cells under this node, each named "column,row" and carrying its
// record (grid coordinates and sand colour). A field of another shape leaves some places of the grid
// without a cell (`hasCell`). The grid is laid out and coloured by two authoring
// operations; at run time the field only zeroes the hose-contact thickness of its cells.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/render/Texture.hpp"

namespace game {

class ColliderSpheres : public engine::Component {
public:
    struct Sphere {
        glm::vec2 coord{0.0f};
        glm::vec4 color{1.0f};
        glm::vec3 worldPos{0.0f};
        Sphere() = default;
        Sphere(glm::vec2 c, glm::vec4 col) : coord(c), color(col) {}
    };

    engine::Ref<engine::Transform> upperLeftCorner;
    engine::Ref<engine::Transform> bottomRightCorner;
    engine::PrefabPtr sphereInstance;
    int resolution = 40;
    glm::vec4 defaultColor{0.85f, 0.72f, 0.45f, 1.0f};
    std::shared_ptr<const engine::Texture> tex;
    // Which places of the grid hold a cell, row by row (row * resolution + column); empty when every
    // place does. The authoring layout builds only those.
    std::vector<bool> hasCell;

    bool HasCell(int column, int row) const;
    // The cells the field was laid out with: what its progress counts to 100%.
    int CellCount() const;

    // Authoring: removes every child and builds the whole grid with its records. Refused (false, with
    // the reason logged) when resolution is below 2 or the template or corners are missing.
    bool CreateColliders();
    // Authoring: gives every cell a fresh record coloured from the texture, keeping the coordinates
    // in its name. Refused like CreateColliders; a child whose name is not "column,row" is skipped.
    bool UpdateColorsWithTexture();
    void ModifyColliderThickness();

    void OnCreate() override { ModifyColliderThickness(); }

    // The colour of cell (column, row) by the sampling rule.
    glm::vec4 SampleColor(int column, int row) const;
    static std::string CellName(int column, int row);
    static std::optional<glm::ivec2> ParseCellName(const std::string& name);

private:
    bool CheckResolution(const char* operation) const;
};

// Tells the cells below it which readback serves their field.
class SetInteractiveShaderEffects;
class ColliderInitializer : public engine::Component {
public:
    engine::Ref<SetInteractiveShaderEffects> shaderEffects;
};

}  // namespace game
