// Interface layout: rectangles resolved down from the canvas, and screen points mapped into them.
// Depends on the canvas (its scale) and the camera (for rectangles in the world).
#include "engine/ui/UiRect.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/view/Camera.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

// Order: min corner, then up the left side, across and down the right. Points are screen pixels on
// a canvas and world positions otherwise.
std::array<glm::vec3, 4> ScreenRect::Corners() const {
    std::array<glm::vec3, 4> out;
    const glm::vec2 local[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
    for (int i = 0; i < 4; ++i) {
        glm::vec3 p = glm::vec3(localToSpace * glm::vec4(local[i], 0.0f, 1.0f));
        // Depth has no meaning on the screen, so it is dropped.
        if (canvas) p.z = 0.0f;
        out[static_cast<std::size_t>(i)] = p;
    }
    return out;
}

bool ScreenRect::ScreenToLocal(glm::vec2 s, glm::vec2& localPoint) const {
    // Seen straight on, the rectangle's plane maps to the screen by the x, y and translation columns.
    const glm::mat2 a{glm::vec2(localToSpace[0]), glm::vec2(localToSpace[1])};
    const float det = glm::determinant(a);
    // A rectangle scaled to zero or turned edge-on has no inverse. localPoint is then left
    // unwritten.
    if (std::abs(det) < 1e-12f) return false;
    localPoint = glm::inverse(a) * (s - glm::vec2(localToSpace[3]));
    return true;
}

bool ScreenRect::ContainsLocal(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

// False for a rectangle in the world, whose matrix does not lead to screen pixels;
// RectHoldsScreenPoint covers that case with a camera.
bool ScreenRect::ContainsScreenPoint(glm::vec2 s) const {
    glm::vec2 local;
    return canvas && ScreenToLocal(s, local) && ContainsLocal(local);
}

void UiRect::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchorOffset = {0.0f, 0.0f};
    sizeOffset = {0.0f, 0.0f};
}

ScreenRect UiRect::Resolve() const { return ResolveRect(sceneObject()); }

// Climbs to the top without stopping at the first find, so the outermost canvas wins over nested
// ones. The object's own canvas counts too.
Canvas* RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->sceneObject().Get<Canvas>()) root = c;
    return root;
}

namespace {

glm::mat4 RotationAndScale(const Transform& t) {
    return glm::mat4_cast(t.rotation()) * glm::scale(glm::mat4(1.0f), t.scale());
}

// The starting rectangle for ChildRect: canvas units from (0, 0) to size(), with a matrix that
// scales them to pixels. The canvas object's own transform plays no part.
ScreenRect CanvasRect(Canvas& canvas) {
    ScreenRect r;
    r.canvas = &canvas;
    r.min = {0.0f, 0.0f};
    r.max = canvas.size();
    const float s = canvas.scaleFactor();
    r.localToSpace = glm::scale(glm::mat4(1.0f), glm::vec3(s, s, 1.0f));
    return r;
}

}  // namespace

// Local coordinates have their origin at the pivot. For a parent 1000 wide starting at 0, anchors
// 0 and 1, sizeOffset -100 and pivot 0.5, the width is 900 and the pivot sits at 500, so the child
// runs from -450 to 450 locally and from 50 to 950 in the parent.
ScreenRect ChildRect(const ScreenRect& parent, const SceneObject& child) {
    const Transform& t = child.transform();
    ScreenRect r;
    r.canvas = parent.canvas;
    if (const UiRect* rt = child.Get<UiRect>()) {
        const glm::vec2 parentSize = parent.size();
        const glm::vec2 a0 = parent.min + rt->anchorMin * parentSize;
        const glm::vec2 a1 = parent.min + rt->anchorMax * parentSize;
        const glm::vec2 size = a1 - a0 + rt->sizeOffset;
        const glm::vec2 pivotAt = a0 + (a1 - a0) * rt->pivot + rt->anchorOffset;
        r.min = -rt->pivot * size;
        r.max = (glm::vec2(1.0f) - rt->pivot) * size;
        // Anchors replace the transform's x and y; only its z is kept. Rotation and scale apply
        // last, hence around the pivot.
        r.localToSpace = parent.localToSpace * glm::translate(glm::mat4(1.0f), glm::vec3(pivotAt, t.position().z)) *
                         RotationAndScale(t);
    } else {
        // An object without a UiRect passes its parent's rectangle on, moved by its full
        // transform, so its children can still anchor to it.
        r.min = parent.min;
        r.max = parent.max;
        r.localToSpace = parent.localToSpace * glm::translate(glm::mat4(1.0f), t.position()) * RotationAndScale(t);
    }
    return r;
}

ScreenRect ResolveRect(const SceneObject& object) {
    Canvas* canvas = RootCanvasOf(object);
    if (!canvas) {
        // In the world the rectangle hangs on its transform; there is no parent rectangle to anchor to.
        ScreenRect r;
        if (const UiRect* rt = object.Get<UiRect>()) {
            r.min = -rt->pivot * rt->sizeOffset;
            r.max = (glm::vec2(1.0f) - rt->pivot) * rt->sizeOffset;
        }
        r.localToSpace = object.transform().toWorldMatrix();
        return r;
    }
    std::vector<const SceneObject*> chain;
    // Gathers the objects below the canvas from the bottom up; they are then resolved in reverse,
    // because each rectangle needs its parent's.
    for (const Transform* t = &object.transform(); &t->sceneObject() != &canvas->sceneObject(); t = t->parent())
        chain.push_back(&t->sceneObject());
    ScreenRect r = CanvasRect(*canvas);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = ChildRect(r, **it);
    return r;
}

// On a canvas the point is mapped directly. In the world a ray through the screen point is cut
// with the rectangle's plane, which needs a camera. The result may lie outside the rectangle, and
// localPoint is meaningful only when this returns true.
bool ScreenToRectLocal(const UiRect& rect, glm::vec2 screenPoint, const Camera* camera, glm::vec2& localPoint) {
    const ScreenRect r = rect.Resolve();
    if (r.canvas) return r.ScreenToLocal(screenPoint, localPoint);
    if (!camera) return false;
    const glm::vec3 nearPoint = camera->ScreenToWorld({screenPoint, camera->nearClipPlane});
    const glm::vec3 farPoint = camera->ScreenToWorld({screenPoint, camera->farClipPlane});
    const glm::vec3 direction = farPoint - nearPoint;
    const glm::vec3 origin = glm::vec3(r.localToSpace[3]);
    const glm::vec3 normal = glm::cross(glm::vec3(r.localToSpace[0]), glm::vec3(r.localToSpace[1]));
    const float along = glm::dot(direction, normal);
    // Compared as a cosine, so the ray's length (the clip range) does not change what counts as edge-on.
    const float lengths = glm::length(direction) * glm::length(normal);
    if (lengths <= 0.0f || std::abs(along) < 1e-6f * lengths) return false;
    const float t = glm::dot(origin - nearPoint, normal) / along;
    // t is 0 at the near plane and 1 at the far plane. A negative value means the plane is met
    // before the near plane; values above 1 are accepted.
    if (t < 0.0f) return false;
    const glm::vec4 local = glm::inverse(r.localToSpace) * glm::vec4(nearPoint + direction * t, 1.0f);
    localPoint = glm::vec2(local);
    return true;
}

bool RectHoldsScreenPoint(const UiRect& rect, glm::vec2 screenPoint, const Camera* camera) {
    glm::vec2 local;
    return ScreenToRectLocal(rect, screenPoint, camera, local) && rect.Resolve().ContainsLocal(local);
}

}  // namespace engine
