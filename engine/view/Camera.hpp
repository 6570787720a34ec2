// Cameras: perspective or orthographic, the main camera, and conversion between world, viewport
// (0..1 from the bottom left) and screen points (pixels from the bottom left). A view of the world,
// not a renderer: the interface and the drawing both stand on it. Depends on the core only.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/World.hpp"

namespace engine {

// The size of the screen the world is shown on; the host keeps it current.
struct Screen : World::ServiceBase {
    int width = 1080;
    int height = 1920;
    static Screen& Of(World& world);
};

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.2f, 0.3f, 0.45f, 1.0f};

    // The first active camera whose object is tagged "MainCamera". Kept until a camera starts or
    // stops running or a tag changes, so asking every frame costs nothing.
    static Camera* main(World& world);

    void OnSwitchedOn() override;
    void OnSwitchedOff() override;
    void OnRemoved() override;

    float aspect() const;
    // z of a viewport point is the distance along the camera's forward axis.
    glm::vec3 WorldToView(glm::vec3 world) const;
    glm::vec3 ViewToWorld(glm::vec3 viewport) const;
    glm::vec3 WorldToScreen(glm::vec3 world) const;
    glm::vec3 ScreenToWorld(glm::vec3 screen) const;
    glm::vec3 ScreenToView(glm::vec3 screen) const;
    glm::vec3 ViewToScreen(glm::vec3 viewport) const;
};

}  // namespace engine
