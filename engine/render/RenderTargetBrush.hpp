// A brush on an orthographic camera that paints soft additive marks into a render target, placed where
// the camera sees the world points (the dug-sand field). Depends on Camera and RenderDevice.
#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {

// Where an orthographic camera that renders into `target` sees a world point, in the target's pixel
// space ((0, 0) the outer corner of pixel (0, 0), x along the camera's right, y along its up). The view
// is orthographicSize high either side of the centre and as wide as the target's shape makes it, so
// pixels are square whatever the screen's shape. A camera looking straight down (Euler 90, 0, 0) puts
// world x along pixel x and world z along pixel y: pixel (x, y) lies over field cell (x, y).
glm::vec2 TargetPixelOf(const Camera& camera, const RenderTexture& target, glm::vec3 worldPoint);
// Target pixels per world unit for that camera.
float TargetPixelsPerUnit(const Camera& camera, const RenderTexture& target);

class RenderDevice;

class RenderTargetBrush : public Component {
public:
    std::shared_ptr<RenderTexture> target;

    // Adds a soft round mark centred on the world point: `strength` of the green channel's full scale at
    // the centre (1 lights it fully), easing to nothing at `radius` world units, saturating at 255.
    // Needs a target and an orthographic camera on this object; without them it logs once and draws nothing.
    void Draw(glm::vec3 worldPosition, float radius, float strength);

private:
    Ref<Camera> camera_;
    RenderDevice* device_ = nullptr;
    bool warned_ = false;
};

}  // namespace engine
