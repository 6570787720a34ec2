// Text labels, on the interface or in the world (a label not under a canvas stands in the world).
// Depends on the core, the fonts and the rectangles.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

class Canvas;

class Text : public Component {
public:
    Text() : Component(EngineKind::Text) {}
    std::string text;
    // Pixels of line height (ascender to descender) at the canvas's reference resolution.
    float fontSize = 36.0f;
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::Center;
    // On a canvas, blocks touches over the label's rectangle as an image does.
    bool touchable = true;
    // Null: the default font.
    std::shared_ptr<const Font> font;
    // In the world, the size of one font pixel in world units (before the transform's scale).
    float worldUnitsPerPixel = 0.01f;

    void SetText(std::string value) { text = std::move(value); }
    // Colour channels for animation clips ("color.r" ... "color.a"), so a label can fade.
    bool SetAnimatedFloat(const std::string& property, float value) override;

    // The font the label draws with: its own or the default one (null only when neither could be loaded).
    const Font* ResolvedFont() const;
    // The size the label is drawn at: fontSize, times its canvas's textScale on a canvas.
    float drawnFontSize() const;
    // The text's width and height in font pixels at fontSize; zero without a font.
    glm::vec2 preferredSize() const;
    // The root canvas the label lies on; null for a label in the world.
    Canvas* canvas() const;
    bool isWorldLabel() const { return canvas() == nullptr; }
    // A world label's quad around its transform: centred on it vertically, and horizontally too unless
    // aligned left (starting at it) or right (ending at it). Bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> WorldCorners() const;
};

}  // namespace engine
