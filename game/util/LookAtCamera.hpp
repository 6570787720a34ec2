// Keeps a world object facing the same way as the main camera.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/view/Camera.hpp"

namespace game {

class LookAtCamera : public engine::Component {
public:
    void OnFrame() override {
        if (engine::Camera* camera = engine::Camera::main(world()))
            transform().SetWorldRotation(camera->transform().worldRotation());
    }
};

}  // namespace game
