// A sprite in the world: a picture by name and a colour (its alpha fades signs in and out).
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/render/Renderer.hpp"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::string sprite;
};

}  // namespace engine
