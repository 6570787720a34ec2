// Interface rectangles: anchors, pivot, anchored position and size, laid out inside the parent
// rectangle (or the canvas). Rotation and scale are the object's transform. Depends on the core and the camera.
//
// Layout, in canvas units: the anchors pick two points of the parent rectangle (0..1 of its width and
// height); the rectangle's size is the distance between them plus sizeOffset; its pivot sits at the anchors'
// point for the pivot plus anchorOffset. The object's rotation and scale then turn and scale it about
// the pivot (the transform's x and y position are not used: the rectangle places the object). An object
// under a canvas without a UiRect takes its parent's rectangle, moved by its transform.
// The canvas itself always covers the whole screen.
#pragma once
#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class Camera;
class Canvas;

// A rectangle resolved for hit tests and drawing.
struct ScreenRect {
    // The rectangle in its own space: the pivot at the origin, canvas units (world units in the world).
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    // Own space to screen pixels for a rectangle on a canvas (the canvas faces the screen, z is dropped),
    // or to world space for one that stands in the world.
    glm::mat4 localToSpace{1.0f};
    // The root canvas it lies on; null for a rectangle in the world.
    Canvas* canvas = nullptr;

    glm::vec2 size() const { return max - min; }
    // Corners in screen pixels (on a canvas) or world space: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> Corners() const;
    // On a canvas only: screen pixels to own space; false when the rectangle is squashed to a line.
    bool ScreenToLocal(glm::vec2 screenPoint, glm::vec2& localPoint) const;
    bool ContainsLocal(glm::vec2 localPoint) const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
};

class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchorOffset{0.0f, 0.0f};
    glm::vec2 sizeOffset{100.0f, 100.0f};

    ScreenRect Resolve() const;
    // Both anchors at one point of the parent; size and offset as given.
    void SetAnchors(glm::vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Anchors at the parent's corners and no size or offset of its own: exactly the parent's rectangle.
    void Stretch();
};

// The rectangle of any object: its UiRect's, or the parent's when it has none (see the top).
ScreenRect ResolveRect(const SceneObject& object);
// The child's rectangle inside an already resolved parent rectangle.
ScreenRect ChildRect(const ScreenRect& parent, const SceneObject& child);
// The root canvas above or on the object (the topmost one; a canvas inside a canvas lays out as an
// ordinary element), or null when the object stands in the world.
Canvas* RootCanvasOf(const SceneObject& object);

// The screen point in the rectangle's own space (pivot at the origin). On a canvas the camera is not
// needed, the canvas being the screen; a rectangle in the world is found by casting the camera's ray onto
// its plane. Answers false when there is no answer: no camera for a world rectangle, a ray along or away
// from the plane, a rectangle squashed to a line.
bool ScreenToRectLocal(const UiRect& rect, glm::vec2 screenPoint, const Camera* camera, glm::vec2& localPoint);
bool RectHoldsScreenPoint(const UiRect& rect, glm::vec2 screenPoint, const Camera* camera);

}  // namespace engine
