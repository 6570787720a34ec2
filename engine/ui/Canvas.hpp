// The interface canvas and its first elements: images with a colour, canvas groups, buttons and
// sliders. Layout, text and hit testing grow here with the interface.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Camera.hpp"

namespace engine {

class Canvas : public Component {
public:
    // Portrait reference resolution the interface is authored for.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    Ref<Camera> worldCamera;
};

// Animatable: "color.r", "color.g", "color.b", "color.a".
class Image : public Component {
public:
    glm::vec4 color{1.0f};
    std::string sprite;
    bool raycastTarget = true;
    bool SetAnimatedFloat(const std::string& property, float value) override;
};

// Animatable: "alpha".
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool SetAnimatedFloat(const std::string& property, float value) override;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    // Runs the click handlers when the button can be pressed; answers whether it was.
    bool Click();
};

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value() const { return value_; }
    void SetValue(float v);

private:
    float value_ = 0.0f;
};

}  // namespace engine
