// The render-target brush: maps world points through its camera's view onto the target's pixels.
// Depends on Camera, RenderDevice and the engine log.
#include "engine/render/RenderTargetBrush.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/RenderDevice.hpp"

namespace engine {

namespace {
// Half the view's width and height in world units.
glm::vec2 HalfView(const Camera& camera, const RenderTexture& target) {
    const float halfHeight = camera.orthographicSize;
    return {halfHeight * static_cast<float>(target.width()) / static_cast<float>(target.height()), halfHeight};
}
}  // namespace

glm::vec2 TargetPixelOf(const Camera& camera, const RenderTexture& target, glm::vec3 worldPoint) {
    const Transform& t = camera.transform();
    const glm::vec3 local = glm::inverse(t.worldRotation()) * (worldPoint - t.worldPosition());
    const glm::vec2 half = HalfView(camera, target);
    const glm::vec2 viewport = glm::vec2(local.x, local.y) / (half * 2.0f) + 0.5f;
    return viewport * glm::vec2(static_cast<float>(target.width()), static_cast<float>(target.height()));
}

float TargetPixelsPerUnit(const Camera& camera, const RenderTexture& target) {
    return static_cast<float>(target.height()) / (2.0f * camera.orthographicSize);
}

void RenderTargetBrush::Draw(glm::vec3 worldPosition, float radius, float strength) {
    if (!camera_) camera_ = Get<Camera>();
    const Camera* camera = camera_.get();
    const char* missing = !target                                                       ? "a target"
                          : !camera                                                     ? "a camera"
                          : !camera->orthographic || !(camera->orthographicSize > 0.0f) ? "an orthographic camera"
                                                                                        : nullptr;
    if (missing) {
        if (!warned_) Log::Error("RenderTargetBrush on " + name() + ": needs " + missing + "; marks are not drawn");
        warned_ = true;
        return;
    }
    SoftMark mark;
    mark.centre = TargetPixelOf(*camera, *target, worldPosition);
    mark.radius = radius * TargetPixelsPerUnit(*camera, *target);
    mark.amount = {0.0f, strength};
    // The device lives as long as the world, so it outlives this brush.
    if (!device_) device_ = &RenderDevice::Of(world());
    device_->DrawMark(*target, mark);
}

}  // namespace engine
