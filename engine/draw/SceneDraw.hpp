// Gathers what a world shows into a DrawList: every active renderer by its material's look, hoses,
// lines, particles, labels in the world, and the interface canvases with their groups' alpha.
// Depends on the core, render, rope and ui modules and on DrawList; no GL.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/draw/DrawList.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {
class Renderer;
}

namespace engine::draw {

// How a material name looks: a mesh of the shared set, a colour, and a size when the object has no
// collider to take one from.
struct MaterialLook {
    MeshKind mesh = MeshKind::Cube;
    glm::vec4 color{1.0f};
    glm::vec3 size{1.0f};
    bool shadow = true;
};

// How an interface sprite looks: a shape drawn with the image's colour times this one.
struct SpriteLook {
    QuadShape shape = QuadShape::RoundedRect;
    glm::vec4 color{1.0f};
    // Corner radius as a fraction of the shorter side.
    float corner = 0.2f;
    // A cell of the frame's picture sheet instead of the shape: its uv rectangle (min, max).
    bool picture = false;
    glm::vec4 pictureUv{0.0f};
};

struct LookTable {
    std::map<std::string, MaterialLook, std::less<>> materials;
    std::map<std::string, SpriteLook, std::less<>> sprites;
    MaterialLook fallbackMaterial{MeshKind::Cube, {1.0f, 0.0f, 1.0f, 1.0f}, glm::vec3(0.5f), true};
    glm::vec4 sky{0.55f, 0.80f, 0.95f, 1.0f};
    // Draws a renderer itself and answers true, or answers false to leave it to its look.
    std::function<bool(const Renderer&, DrawList&)> drawRenderer;
    // Draws extra pictures of an interface object (over its own image, under its text), with the group alpha.
    std::function<void(const SceneObject&, const ScreenRect&, float alpha, DrawList&)> decorate;
};

// Every active component of a world grouped by its exact type, gathered in one pass: a frame asks
// for a dozen kinds among thousands of sand cells' components, and one pass with a type compare each
// costs far less than a search per kind.
class SceneIndex {
public:
    void Build(World& world);
    // Components of exactly this type (not of types derived from it).
    template <class T>
    std::vector<T*> Of() const {
        std::vector<T*> out;
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it != byType_.end())
            for (Component* c : lists_[it->second]) out.push_back(static_cast<T*>(c));
        return out;
    }

private:
    // A type's list, found by the address of its type_info first: hashing a type_index hashes the
    // type's name, which for ten thousand components a frame was most of the index's cost. Types
    // whose type_info lives at two addresses still share one list through byType_.
    std::vector<Component*>& ListOf(const std::type_info& type);

    std::unordered_map<std::type_index, std::size_t> byType_;
    std::unordered_map<const void*, std::size_t> byAddress_;
    std::vector<std::vector<Component*>> lists_;
};

// The main camera's view and projection for a screen of the given size (pixels).
void SetCamera(World& world, int width, int height, DrawList& list);
void GatherWorld(const SceneIndex& index, const LookTable& looks, DrawList& list);
void GatherInterface(const SceneIndex& index, const LookTable& looks, DrawList& list);
// The same, indexing the world first.
void GatherWorld(World& world, const LookTable& looks, DrawList& list);
void GatherInterface(World& world, const LookTable& looks, DrawList& list);

// Glyph quads of a string laid out in a block whose corners are given (bottom left, top left, top
// right, bottom right) in the list's space; the font is the default one.
void AddTextBlock(std::vector<QuadVertex>& out, const std::string& text, float fontSize, TextAlignment alignment,
                  glm::vec4 color, const std::array<glm::vec3, 4>& corners, glm::vec2 blockSize);

// Appends a ribbon along a polyline, lying flat at each point's height (a guidance line on the ground).
void AddGroundRibbon(std::vector<LitVertex>& out, const std::vector<glm::vec3>& points, float width, glm::vec4 color);

}  // namespace engine::draw
