// The HUD's captions in real windows of several sizes, down to the small scales of a narrow portrait
// and a short landscape window: every letter of every caption is drawn, none drops out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/draw/SceneDraw.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "tests/window/WindowSession.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

using namespace windowtest;

const char* const kButtons[] = {"BtnLevelMap", "BtnCollection", "BtnSettings"};

// A glyph's box on the screen, in pixels from the top left.
struct Box {
    int x0, y0, x1, y1;
};

// Where each glyph of a label lands, laid out as the frame lays it out.
std::vector<Box> GlyphBoxes(const engine::Text& label, int screenHeight) {
    const engine::ScreenRect rect = engine::ResolveRect(label.sceneObject());
    std::vector<engine::draw::QuadVertex> quads;
    engine::draw::AddTextBlock(quads, label.text, label.fontSize, label.alignment, label.color, rect.Corners(),
                               rect.size());
    // The quads take in the atlas's empty padding; the letter's own ink lies that far inside.
    const auto corners = rect.Corners();
    const float screenPerFontPixel = glm::length(corners[3] - corners[0]) / rect.size().x;
    const float inset = static_cast<float>(engine::Font::kAtlasPadding) * label.fontSize /
                        engine::Font::Default()->bakedPixelHeight() * screenPerFontPixel;
    std::vector<Box> boxes;
    for (std::size_t q = 0; q + 6 <= quads.size(); q += 6) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (std::size_t v = q; v < q + 6; ++v) {
            lo = glm::min(lo, glm::vec2(quads[v].position));
            hi = glm::max(hi, glm::vec2(quads[v].position));
        }
        lo += glm::vec2(inset);
        hi -= glm::vec2(inset);
        boxes.push_back({static_cast<int>(std::floor(lo.x)), screenHeight - static_cast<int>(std::ceil(hi.y)),
                         static_cast<int>(std::ceil(hi.x)), screenHeight - static_cast<int>(std::floor(lo.y))});
    }
    return boxes;
}

// How far a pixel is from the captions' white, summed over the channels.
int FromWhite(const std::vector<std::uint8_t>& p, int width, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return 3 * 255 - p[i] - p[i + 1] - p[i + 2];
}

struct WindowCase {
    int width, height;
};

class CaptionsTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CaptionsTest, EveryLetterOfEveryHudCaptionIsDrawn) {
    START_XVFB_OR_SKIP(server);
    Session s;
    s.width = GetParam().width;
    s.height = GetParam().height;
    ASSERT_TRUE(s.Open());
    // Past the opening, when the HUD has come in; only the last frame needs drawing.
    s.host->PumpEvents();
    for (int i = 0; i < 210; ++i) s.world->Frame(1.0f / 70.0f);
    const glm::ivec2 size = s.host->drawableSize();
    ASSERT_EQ(size, glm::ivec2(GetParam().width, GetParam().height));

    std::vector<engine::Text*> labels;
    for (const char* button : kButtons) {
        engine::SceneObject* o = s.world->FindByName(button);
        ASSERT_NE(o, nullptr) << button;
        engine::Text* caption = o->FindInChildren<engine::Text>();
        ASSERT_NE(caption, nullptr) << button;
        ASSERT_FALSE(caption->text.empty()) << button;
        labels.push_back(caption);
    }

    // The frame as the player sees it, and again with the captions' letters alone taken out.
    s.Draw(true);
    const auto with = s.Pixels();
    std::vector<std::string> texts;
    for (engine::Text* label : labels) {
        texts.push_back(label->text);
        label->text.clear();
    }
    s.Draw(true);
    const auto without = s.Pixels();
    for (std::size_t l = 0; l < labels.size(); ++l) labels[l]->text = texts[l];

    for (const engine::Text* label : labels) {
        const std::vector<Box> boxes = GlyphBoxes(*label, size.y);
        ASSERT_EQ(boxes.size(), label->text.size()) << label->text << ": one glyph a letter";
        std::string seen;
        for (std::size_t g = 0; g < boxes.size(); ++g) {
            const Box& b = boxes[g];
            int whiter = 0;
            for (int y = std::max(b.y0, 0); y < std::min(b.y1, size.y); ++y)
                for (int x = std::max(b.x0, 0); x < std::min(b.x1, size.x); ++x)
                    whiter = std::max(whiter, FromWhite(without, size.x, x, y) - FromWhite(with, size.x, x, y));
            // A white letter, over its button or the world: some pixel of its box is plainly whiter than
            // what lies under it (its dark rim only ever darkens).
            seen += whiter >= 90 ? label->text[g] : ' ';
        }
        EXPECT_EQ(seen, label->text) << "at " << size.x << " x " << size.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CaptionsTest,
                         ::testing::Values(WindowCase{400, 900}, WindowCase{900, 500}, WindowCase{360, 640},
                                           WindowCase{540, 960}, WindowCase{1280, 720}),
                         [](const auto& test) {
                             return std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

}  // namespace
