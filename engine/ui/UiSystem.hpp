// The interface's side of touch: what a screen point lands on, Finger::isOverGui, button presses, slider drags.
// Depends on the input service, the rectangles, the canvas groups and the interface elements.
//
// Touches land on active, enabled images and texts with touchable whose canvas groups block raycasts,
// on active, enabled canvases. Later elements lie on top of earlier ones: children over their parent,
// later siblings over earlier ones, canvases by sortingOrder. Labels in the world never block.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace engine {

class Button;
class Canvas;
class Slider;

class UiSystem : public World::ServiceBase {
public:
    explicit UiSystem(World& world);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The world's interface system, made on first use (every canvas makes it when it is created).
    static UiSystem& Of(World& world);

    // The elements (Image or Text components) under a screen point, topmost first.
    std::vector<Component*> RaycastAll(glm::vec2 screenPoint) const;
    Component* Raycast(glm::vec2 screenPoint) const;
    bool IsPointerOverInterface(glm::vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }

private:
    struct Press {
        int finger;
        Ref<Button> button;
        Ref<Slider> slider;
    };
    void OnDown(const Finger& finger);
    void OnUpdate(const Finger& finger);
    void OnUp(const Finger& finger);

    World& world_;
    std::vector<Press> presses_;
    // Kept by the raycast, which is const to its callers.
    mutable std::vector<Ref<Canvas>> canvases_;
    mutable std::uint64_t canvasesAt_ = ~std::uint64_t{0};
};

// Whether a screen point is over an element of the world's interface that blocks touches.
bool IsPointerOverInterface(World& world, glm::vec2 screenPoint);

}  // namespace engine
