// Interface images: a sprite by name tinted by a colour, and the element touches land on.
// Depends on the core component only.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

// Sets one of "color.r", "color.g", "color.b", "color.a" of an element's colour from an animation
// clip; false for any other property.
bool SetColorChannel(glm::vec4& color, const std::string& property, float value);

// Animatable: "color.r", "color.g", "color.b", "color.a".
class Image : public Component {
public:
    Image() : Component(EngineKind::Image) {}
    glm::vec4 color{1.0f};
    std::string sprite;
    // Blocks touches over its rectangle (whatever its alpha) when its canvas groups block raycasts.
    bool touchable = true;
    bool SetAnimatedFloat(const std::string& property, float value) override;
};

}  // namespace engine
