// The canvas's scale from the screen size, and hooking the interface into input.
// Depends on the Screen service and the interface system.
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float t = std::clamp(match, 0.0f, 1.0f);
    // Blending the logarithms makes a half match the geometric mean, the same either way round.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

float Canvas::scaleFactor() const {
    const Screen& s = Screen::Of(world());
    return ScaleFactorFor({static_cast<float>(s.width), static_cast<float>(s.height)}, referenceResolution,
                          matchWidthOrHeight);
}

glm::vec2 Canvas::size() const {
    const Screen& s = Screen::Of(world());
    return glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / scaleFactor();
}

void Canvas::OnCreate() { UiSystem::Of(world()); }

}  // namespace engine
