// The interface canvas: a screen-covering root scaled from a portrait reference resolution. Including this
// header brings the whole interface toolkit. Depends on the core, the camera (Screen) and the input service.
//
// Scale: the canvas matches the screen's width by default (matchWidthOrHeight = 0), so a portrait layout
// keeps its full width on every phone and taller screens simply show more height; 1 matches the height,
// and values between blend the two logarithmically. One canvas unit is scaleFactor() screen pixels.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/view/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

class Canvas : public Component {
public:
    Canvas() : Component(EngineKind::Canvas) {}
    // Portrait reference resolution the interface is authored for.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    Ref<Camera> camera;
    float matchWidthOrHeight = 0.0f;
    // Canvases with a higher order lie on top; equal orders stack in creation order.
    int sortingOrder = 0;
    // Multiplies the size of every label on the canvas, for players who want larger text; the
    // rectangles keep their sizes.
    float textScale = 1.0f;

    // Screen pixels per canvas unit, from the world's Screen.
    float scaleFactor() const;
    static float ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight);
    // The canvas in canvas units (the screen divided by the scale).
    glm::vec2 size() const;

    // Hooks the interface into the world's input, so touches learn whether they landed on it.
    void OnCreate() override;
};

}  // namespace engine
