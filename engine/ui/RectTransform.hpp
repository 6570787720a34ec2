// Interface rectangles: anchors, pivot, anchored position and size, laid out inside the parent
// rectangle (or the canvas). Rotation and scale are the object's transform.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
};

}  // namespace engine
