// Text labels: their font, size, canvas and quad in the world.
// Depends on the fonts and the rectangles.
#include "engine/ui/Text.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

const Font* Text::ResolvedFont() const {
    // The default font is kept alive by Font::Default itself.
    return font ? font.get() : Font::Default().get();
}

glm::vec2 Text::preferredSize() const {
    const Font* f = ResolvedFont();
    return f ? f->Measure(text, fontSize) : glm::vec2(0.0f);
}

float Text::drawnFontSize() const {
    const Canvas* c = canvas();
    return c ? fontSize * c->textScale : fontSize;
}

bool Text::SetAnimatedFloat(const std::string& property, float value) {
    return SetColorChannel(color, property, value);
}

Canvas* Text::canvas() const { return RootCanvasOf(sceneObject()); }

std::array<glm::vec3, 4> Text::WorldCorners() const {
    const glm::vec2 size = preferredSize() * worldUnitsPerPixel;
    const float left = alignment == TextAlignment::Left     ? 0.0f
                       : alignment == TextAlignment::Center ? -size.x * 0.5f
                                                            : -size.x;
    const glm::vec2 local[4] = {{left, -size.y * 0.5f},
                                {left, size.y * 0.5f},
                                {left + size.x, size.y * 0.5f},
                                {left + size.x, -size.y * 0.5f}};
    std::array<glm::vec3, 4> out;
    for (std::size_t i = 0; i < 4; ++i) out[i] = transform().LocalToWorld(glm::vec3(local[i], 0.0f));
    return out;
}

}  // namespace engine
