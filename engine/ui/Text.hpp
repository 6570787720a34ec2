// Text labels, on the interface or in the world (a label not under a canvas stands in the world).
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    float fontSize = 36.0f;
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::Center;

    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine
