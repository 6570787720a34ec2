/*
 * Finds the main camera through a cache kept in the world and converts points between world,
 * viewport and screen. Camera switches mark the cache stale and a tag change shows as a new
 * version number, so the next lookup searches again. World and viewport conversions share one
 * calculation of half extents, so they undo each other wherever these are not zero.
 */
#include "engine/view/Camera.hpp"

#include <cmath>

#include "engine/core/World.hpp"

namespace engine {

Screen& Screen::Of(World& world) {
    if (Screen* s = world.Service<Screen>()) return *s;
    return world.AddService<Screen>();
}

namespace {
struct MainCameraCache : World::ServiceBase {
    Ref<Camera> camera;
    std::uint64_t tagVersion = 0;
    bool valid = false;
};

MainCameraCache& CacheOf(World& world) {
    if (auto* cache = world.Service<MainCameraCache>()) return *cache;
    return world.AddService<MainCameraCache>();
}
}  // namespace

Camera* Camera::main(World& world) {
    MainCameraCache& cache = CacheOf(world);
    // A cached null is an answer too: without a main camera, repeated calls skip the tag search
    // until something invalidates it. A cached camera that no longer runs falls through to a new
    // search.
    if (cache.valid && cache.tagVersion == world.tagVersion()) {
        Camera* c = cache.camera.get();
        if (!c || c->isRunning()) return c;
    }
    cache.valid = true;
    cache.tagVersion = world.tagVersion();
    cache.camera = nullptr;
    for (SceneObject* o : world.FindAllByTag("MainCamera"))
        if (Camera* c = o->Get<Camera>(); c && c->isRunning()) {
            cache.camera = c;
            break;
        }
    return cache.camera.get();
}

namespace {
void Invalidate(World& world) {
    if (auto* cache = world.Service<MainCameraCache>()) cache->valid = false;
}
}  // namespace

void Camera::OnSwitchedOn() { Invalidate(world()); }
void Camera::OnSwitchedOff() { Invalidate(world()); }
void Camera::OnRemoved() { Invalidate(world()); }

float Camera::aspect() const {
    const Screen& s = Screen::Of(world());
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

namespace {
// Half extents of the view at distance z along forward.
glm::vec2 HalfExtents(const Camera& c, float z) {
    // With a 60 degree field and z = 10, halfH is 10 * tan(30 degrees) = 5.77, and a 1080 by 1920
    // screen makes the half width 3.25. Orthographic extents ignore z.
    float halfH = c.orthographic ? c.orthographicSize : z * std::tan(glm::radians(c.fieldOfView) * 0.5f);
    return {halfH * c.aspect(), halfH};
}
}  // namespace

glm::vec3 Camera::WorldToView(glm::vec3 p) const {
    glm::vec3 local = glm::inverse(transform().worldRotation()) * (p - transform().worldPosition());
    glm::vec2 half = HalfExtents(*this, local.z);
    // A point in a perspective camera's own plane has z = 0 and no extents; the centre is returned
    // instead of dividing by zero.
    if (half.x == 0.0f || half.y == 0.0f) return {0.5f, 0.5f, local.z};
    return {local.x / half.x * 0.5f + 0.5f, local.y / half.y * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::ViewToWorld(glm::vec3 v) const {
    glm::vec2 half = HalfExtents(*this, v.z);
    glm::vec3 local{(v.x - 0.5f) * 2.0f * half.x, (v.y - 0.5f) * 2.0f * half.y, v.z};
    return transform().worldPosition() + transform().worldRotation() * local;
}

glm::vec3 Camera::ScreenToView(glm::vec3 s) const {
    const Screen& sc = Screen::Of(world());
    return {s.x / static_cast<float>(sc.width), s.y / static_cast<float>(sc.height), s.z};
}

glm::vec3 Camera::ViewToScreen(glm::vec3 v) const {
    const Screen& sc = Screen::Of(world());
    return {v.x * static_cast<float>(sc.width), v.y * static_cast<float>(sc.height), v.z};
}

glm::vec3 Camera::WorldToScreen(glm::vec3 p) const { return ViewToScreen(WorldToView(p)); }
glm::vec3 Camera::ScreenToWorld(glm::vec3 s) const { return ViewToWorld(ScreenToView(s)); }

}  // namespace engine
