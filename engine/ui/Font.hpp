// Fonts for interface and world labels: a TrueType file, its glyphs baked into one atlas for drawing,
// and the metrics to measure and lay out a string. Depends on stb_truetype (only in Font.cpp) and glm.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };

// One glyph to draw. Positions are pixels at the laid-out size, y up, from the bottom left of the text's
// block; uvMin is the glyph's top-left corner in the atlas (row 0 at the top) and uvMax its bottom-right.
struct GlyphQuad {
    char32_t codepoint = 0;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

class Font {
public:
    // The label font every Text uses unless it is given another (Debian's fonts-dejavu-core).
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Latin-1 is baked (space to ÿ); other characters are measured but have no atlas picture.
    static constexpr char32_t kFirstBaked = 32;
    static constexpr char32_t kLastBaked = 255;
    // Empty texels a glyph's quad takes in round its ink. A glyph drawn far smaller than its bake
    // averages the atlas over each pixel's footprint, which reaches this far again past the quad's edge
    // at 1/8 of the bake size; glyphs are baked three of these apart, so no footprint reaches a
    // neighbour's ink.
    static constexpr int kAtlasPadding = 4;

    // Reads the file and bakes its glyphs at bakedPixelHeight. A file that is missing or not a font gives
    // nullptr, an error naming the path (logged, and in *error when asked for), never a crash.
    static std::shared_ptr<const Font> Load(const std::string& path, float bakedPixelHeight = 48.0f,
                                            std::string* error = nullptr);
    // kDefaultPath, loaded once; nullptr (logged once) when the fonts package is missing.
    static std::shared_ptr<const Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const;
    float bakedPixelHeight() const;
    // One byte of coverage a pixel, atlasWidth() * atlasHeight(), row 0 at the top.
    const std::vector<std::uint8_t>& atlas() const;
    int atlasWidth() const;
    int atlasHeight() const;

    // Pixel metrics at a font size (the height from the lowest descender to the highest ascender).
    float Ascent(float fontSize) const;
    float Descent(float fontSize) const;  // negative: below the baseline
    float LineHeight(float fontSize) const;
    float Advance(char32_t codepoint, float fontSize) const;

    // Width of the longest line and height of all lines ('\n' breaks lines) of UTF-8 text, in pixels.
    glm::vec2 Measure(std::string_view utf8, float fontSize) const;
    // The glyphs to draw, each line placed by the alignment inside the measured block.
    std::vector<GlyphQuad> Layout(std::string_view utf8, float fontSize,
                                  TextAlignment alignment = TextAlignment::Left) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    float LineWidth(const std::u32string& line, float scale) const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
