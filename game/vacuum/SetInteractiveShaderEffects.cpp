/*
 * Publishes a camera's size once and its position each frame to the shaders, then requests a copy
 * of the render target. The copy comes back through a callback that fills `colors`, so what
 * readers find there can lag behind the target's present state.
 */
#include "game/vacuum/SetInteractiveShaderEffects.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/ShaderGlobals.hpp"

namespace game {

SetInteractiveShaderEffects* SetInteractiveShaderEffects::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { SetInteractiveShaderEffects::instance = nullptr; });
}

void SetInteractiveShaderEffects::OnCreate() {
    instance = this;
    if (auto* camera = Get<engine::Camera>())
        engine::ShaderGlobals::Of(world()).SetGlobalFloat("_OrthographicCamSize", camera->orthographicSize);
}

void SetInteractiveShaderEffects::OnRemoved() {
    // Only the registered component clears the pointer, so removing an older one does not
    // unregister its successor.
    if (instance == this) instance = nullptr;
}

void SetInteractiveShaderEffects::OnFrame() {
    glm::vec3 p = transform().worldPosition();
    engine::ShaderGlobals::Of(world()).SetGlobalVector("_Position", {p.x, p.y, p.z, 0.0f});
    if (!rt) return;
    // The callback may run after this component is gone; the captured Ref then tests false, where
    // a captured `this` would dangle.
    engine::Ref<SetInteractiveShaderEffects> self(this);
    engine::RenderDevice::Of(world()).RequestReadback(*rt, 0, engine::TextureFormat::RG8,
                                                      [self](const engine::ReadbackResult& result) {
                                                          if (self) self->OnCompleteReadback(result);
                                                      });
}

void SetInteractiveShaderEffects::OnCompleteReadback(const engine::ReadbackResult& request) {
    colors.assign(request.data.begin(), request.data.end());
}

}  // namespace game
