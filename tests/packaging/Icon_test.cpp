// The game's icon: painted in the game's own colours, readable at every size it is written at.
#include "packaging/icons/IconArt.hpp"

#include <gtest/gtest.h>

#include <set>

#include "content/Tuning.hpp"
#include "content/look/GameLooks.hpp"

namespace {

// Reads four bytes a pixel in row order: at size 16 the pixel (3, 2) starts at byte (2 * 16 + 3) *
// 4 = 140. Nothing checks the range, so x and y must lie below size. Channels come back as 0 to 1.
glm::vec3 Pixel(const std::vector<std::uint8_t>& rgba, int size, int x, int y, float* alpha = nullptr) {
    const std::uint8_t* p =
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4u];
    if (alpha) *alpha = p[3] / 255.0f;
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

// Every channel must differ by less than the tolerance; a difference equal to it already fails.
bool Near(glm::vec3 a, glm::vec3 b, float tolerance) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(tolerance)));
}

TEST(IconTest, TheColoursAreTheOnesTheWindowDraws) {
    const icons::IconColours c = icons::GameIconColours();
    const auto& looks = content::GameLooks();
    EXPECT_EQ(c.hose, glm::vec3(looks.materials.at("hose").color)) << "the hose material";
    EXPECT_EQ(c.sand, content::tuning().palettes[0].sand);
    EXPECT_EQ(c.ground, content::tuning().palettes[0].ground);
    EXPECT_EQ(c.money, glm::vec3(looks.materials.at("money_bill").color));
}

TEST(IconTest, EverySizeHasClearCornersAnOpaqueBodyAndTheHoseInIt) {
    const icons::IconColours c = icons::GameIconColours();
    for (int size : icons::kIconSizes) {
        const auto rgba = icons::PaintIcon(size, c);
        // Stops the test on a buffer of the wrong length, since the reads below index it
        // unchecked.
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size * size * 4)) << size;
        float alpha = 1.0f;
        Pixel(rgba, size, 0, 0, &alpha);
        EXPECT_LT(alpha, 0.25f) << size << ": the rounded corner is see-through";
        Pixel(rgba, size, size / 2, size / 2, &alpha);
        EXPECT_EQ(alpha, 1.0f) << size;
        int hose = 0, sand = 0;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float a = 0;
                const glm::vec3 p = Pixel(rgba, size, x, y, &a);
                // Partly transparent pixels are skipped, so the counts and the colour set rest on
                // the opaque body alone.
                if (a < 1.0f) continue;
                // A match adds 1. The tolerance of 0.05 lets a channel stray about 12 steps of
                // 255, the sand's 0.02 about 5.
                hose += Near(p, c.hose, 0.05f);
                sand += Near(p, c.sand, 0.02f);
                colours.insert(static_cast<std::uint32_t>(p.r * 255) << 16 |
                               static_cast<std::uint32_t>(p.g * 255) << 8 | static_cast<std::uint32_t>(p.b * 255));
            }
        EXPECT_GT(hose, 0) << size << ": the hose shows even at the smallest size";
        // A size of 16 would need more than 32 of its 256 pixels.
        EXPECT_GT(sand, size * size / 8) << size << ": sand is the ground of the picture";
        EXPECT_GT(colours.size(), 6u) << size;
    }
}

}  // namespace
