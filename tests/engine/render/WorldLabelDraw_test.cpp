// Labels standing in the world are drawn with a dark outline all round their words, so they read over
// bright sand and grass alike; a label faded out draws nothing.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/draw/DrawList.hpp"
#include "engine/draw/SceneDraw.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Text.hpp"

namespace {

TEST(WorldLabelDraw, WordsHaveADarkOutlineAllRoundAndAFadedLabelDrawsNothing) {
    if (!engine::Font::Default()) GTEST_SKIP() << "no font on this machine";
    struct Case {
        const char* what;
        float alpha;
        bool drawn;
    };
    const Case cases[] = {{"a shown label", 1.0f, true},
                          {"a label half faded", 0.5f, true},
                          {"a faded label", 0.0f, false}};
    for (const Case& c : cases) {
        engine::World world;
        engine::Text& label = world.CreateObject("Label").AddComponent<engine::Text>();
        label.SetText("42%");
        label.fontSize = 110.0f;
        label.color = {1.0f, 1.0f, 1.0f, c.alpha};
        engine::draw::DrawList list;
        engine::draw::GatherWorld(world, engine::draw::LookTable{}, list);
        if (!c.drawn) {
            EXPECT_TRUE(list.worldQuads.empty()) << c.what;
            continue;
        }
        // Six corners a quad: the words once in the label's colour, eight times dark around them.
        int words = 0, outline = 0;
        for (std::size_t i = 0; i < list.worldQuads.size(); i += 6) {
            const glm::vec4 col = list.worldQuads[i].color;
            if (col.r > 0.9f) ++words;
            if (col.r < 0.2f && col.g < 0.2f && col.b < 0.3f) {
                ++outline;
                EXPECT_GT(col.a, 0.8f * c.alpha) << c.what << ": the outline fades with the words";
            }
        }
        EXPECT_EQ(words, 3) << c.what << ": one quad per glyph";
        EXPECT_EQ(outline, 8 * words) << c.what;
        // The outline stands off the words: the first dark copy of the first glyph is shifted from it.
        const std::size_t wordsStart = static_cast<std::size_t>(6 * 8 * words);
        ASSERT_LT(wordsStart, list.worldQuads.size());
        EXPECT_GT(glm::length(list.worldQuads[0].position - list.worldQuads[wordsStart].position), 0.01f) << c.what;
    }
}

}  // namespace
