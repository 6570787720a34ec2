#include "engine/ui/Font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "tests/testkit/TempFolder.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// Baked once for the whole file; a font is never changed after loading.
std::shared_ptr<const engine::Font> RealFont() {
    static std::string error;
    static const auto font = engine::Font::Load(engine::Font::kDefaultPath, 32.0f, &error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

TEST(FontTest, WiderStringsMeasureWider) {
    testkit::TestWorld t;
    auto font = RealFont();
    ASSERT_NE(font, nullptr);
    const float size = 36.0f;
    EXPECT_GT(font->Measure("Sandsweep", size).x, font->Measure("Sand", size).x);
    EXPECT_GT(font->Measure("WWWW", size).x, font->Measure("iiii", size).x);
    EXPECT_GT(font->Measure("Sand", size).x, 0.0f);
    // Metrics scale with the size, whatever size the atlas was baked at.
    EXPECT_NEAR(font->Measure("Sandsweep", 2 * size).x, 2 * font->Measure("Sandsweep", size).x, 0.5f);
    // One line is as tall as the font size; more lines add line heights; the width is the longest line's.
    EXPECT_NEAR(font->Measure("Sand", size).y, size, 0.01f);
    const glm::vec2 two = font->Measure("Sand\nSandsweep", size);
    EXPECT_NEAR(two.y, size + font->LineHeight(size), 0.01f);
    EXPECT_FLOAT_EQ(two.x, font->Measure("Sandsweep", size).x);
    EXPECT_EQ(font->Measure("", size), glm::vec2(0.0f));
}

TEST(FontTest, NonLatinTextIsMeasuredToo) {
    testkit::TestWorld t;
    auto font = RealFont();
    ASSERT_NE(font, nullptr);
    // Outside the baked range there is no picture, but the advance still counts.
    EXPECT_GT(font->Measure("ΣΣ", 36.0f).x, font->Measure("Σ", 36.0f).x);
    EXPECT_GT(font->Measure("\xff\xfe", 36.0f).x, 0.0f) << "broken UTF-8 measures as replacement characters";
}

TEST(FontTest, LayoutPlacesBakedGlyphsInsideTheMeasuredBlock) {
    testkit::TestWorld t;
    auto font = RealFont();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(std::any_of(font->atlas().begin(), font->atlas().end(), [](std::uint8_t v) { return v > 0; }));
    const std::string text = "Hi there\nsand";
    const glm::vec2 block = font->Measure(text, 40.0f);
    for (auto alignment : {engine::TextAlignment::Left, engine::TextAlignment::Center, engine::TextAlignment::Right}) {
        const auto quads = font->Layout(text, 40.0f, alignment);
        ASSERT_EQ(quads.size(), 11u) << "one quad for every character but the space";
        for (const auto& q : quads) {
            EXPECT_GE(q.min.x, -2.0f);
            EXPECT_LE(q.max.x, block.x + 2.0f);
            EXPECT_GE(q.min.y, -1.0f);
            EXPECT_LE(q.max.y, block.y + 1.0f);
            EXPECT_LT(q.min.x, q.max.x);
            EXPECT_GE(q.uvMin.x, 0.0f);
            EXPECT_LE(q.uvMax.y, 1.0f);
        }
        // The shorter second line starts further right the further right it is aligned; its letters sit lower.
        EXPECT_LT(quads[7].max.y, quads[0].min.y + 20.0f);
    }
    const float leftStart = font->Layout(text, 40.0f, engine::TextAlignment::Left)[7].min.x;
    const float centreStart = font->Layout(text, 40.0f, engine::TextAlignment::Center)[7].min.x;
    const float rightStart = font->Layout(text, 40.0f, engine::TextAlignment::Right)[7].min.x;
    EXPECT_LT(leftStart, centreStart);
    EXPECT_LT(centreStart, rightStart);
}

TEST(FontTest, AFileThatIsNotAFontIsAClearErrorNamingThePath) {
    sandsweep_test::TempFolder folder;
    const std::string real = sandsweep_test::ReadBytes(engine::Font::kDefaultPath);
    ASSERT_GT(real.size(), 4096u);
    struct Case {
        const char* name;
        std::string bytes;  // empty name: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"missing.ttf", "", "could not be opened"},
        {"empty.ttf", "", "not a TrueType font"},
        {"words.ttf", "these are not the glyphs you are looking for", "not a TrueType font"},
        {"cut.ttf", real.substr(0, 2048), "not a TrueType font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        const std::string path = folder.File(c.name);
        if (std::string(c.name) != "missing.ttf") sandsweep_test::WriteBytes(path, c.bytes);
        std::string error;
        EXPECT_EQ(engine::Font::Load(path, 32.0f, &error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, error));
    }
}

// A glyph drawn far smaller than its bake is averaged over a pixel's footprint in the atlas, which
// reaches past the glyph: every glyph keeps the padding empty round it, against the atlas's edges too.
TEST(FontTest, NoGlyphsQuadOrWhatItsSmallestDrawingReadsTouchesAnotherGlyph) {
    for (const float bake : {32.0f, 48.0f}) {
        const auto font = engine::Font::Load(engine::Font::kDefaultPath, bake);
        ASSERT_NE(font, nullptr);
        const int w = font->atlasWidth(), h = font->atlasHeight();
        // What a glyph's quad takes in round its ink, and as far again that its smallest drawing reads.
        const int pad = 2 * engine::Font::kAtlasPadding;
        std::string all;
        for (char c = 33; c < 127; ++c) all += c;
        all += "\xC3\xA9\xC3\xBF";  // and two of the upper half
        const auto glyphs = font->Layout(all, bake);
        ASSERT_EQ(glyphs.size(), all.size() - 2);
        for (const engine::GlyphQuad& g : glyphs) {
            const int x0 = static_cast<int>(std::lround(g.uvMin.x * static_cast<float>(w)));
            const int y0 = static_cast<int>(std::lround(g.uvMin.y * static_cast<float>(h)));
            const int x1 = static_cast<int>(std::lround(g.uvMax.x * static_cast<float>(w)));
            const int y1 = static_cast<int>(std::lround(g.uvMax.y * static_cast<float>(h)));
            ASSERT_GE(x0, pad) << static_cast<char>(g.codepoint);
            ASSERT_GE(y0, pad) << static_cast<char>(g.codepoint);
            ASSERT_LE(x1 + pad, w) << static_cast<char>(g.codepoint);
            ASSERT_LE(y1 + pad, h) << static_cast<char>(g.codepoint);
            int inked = 0;
            for (int y = y0 - pad; y < y1 + pad; ++y)
                for (int x = x0 - pad; x < x1 + pad; ++x) {
                    const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                    const std::uint8_t v = font->atlas()[static_cast<std::size_t>(y * w + x)];
                    if (inside)
                        inked += v > 0;
                    else
                        ASSERT_EQ(v, 0) << "beside '" << static_cast<char>(g.codepoint) << "' at " << x << ", " << y;
                }
            EXPECT_GT(inked, 0) << static_cast<char>(g.codepoint);
        }
    }
}

}  // namespace
