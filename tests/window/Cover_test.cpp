// The opening cover in the window: the game's name in gold on the deep blue cover for as long as the
// cover is up, gone with it when it lifts.
#include <gtest/gtest.h>

#include <vector>

#include "tests/window/WindowSession.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

using namespace windowtest;

// The name's gold, in the band across the middle of the screen where it stands.
int NamePixels(const std::vector<std::uint8_t>& p) {
    int n = 0;
    for (int y = 400; y < 600; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = At(p, x, y);
            if (c.r > 200 && c.g > 150 && c.g < 235 && c.b < 110) ++n;
        }
    return n;
}

bool IsCover(Rgb c) { return c.r < 60 && c.g < 70 && c.b > 60 && c.b < 110 && c.b > c.r + 20; }

}  // namespace

TEST(Cover, ShowsTheGamesNameWhileItIsUp) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    struct Moment {
        int frames;  // frames to run first
        const char* what;
    };
    int covered = 0;
    for (const Moment m : {Moment{30, "half a second in"}, Moment{90, "just before the cover lifts"}}) {
        s.Frames(m.frames);
        const auto picture = s.Pixels();
        const int name = NamePixels(picture);
        EXPECT_GT(name, 2000) << m.what << ": the name is there, large";
        covered = name;
        // Above and below the name, the plain cover.
        for (int y : {60, 250, 750, 900})
            for (int x : {40, 270, 500}) EXPECT_TRUE(IsCover(At(picture, x, y))) << m.what << " at " << x << ", " << y;
    }
    // The cover lifts from two seconds in; a second later the world shows and the name is gone.
    s.Frames(200);
    // The guidance line is the same gold as the name: out of the picture for this comparison.
    if (engine::SceneObject* line = s.world->FindByName("TargetingLine")) line->SwitchOn(false);
    s.Frames(1);
    const auto after = s.Pixels();
    EXPECT_LT(NamePixels(after), covered / 3) << "the name goes with the cover";
    int cover = 0;
    for (int y = 0; y < kHeight; y += 40)
        for (int x = 0; x < kWidth; x += 40) cover += IsCover(At(after, x, y)) ? 1 : 0;
    EXPECT_LT(cover, 20) << "the world is in view";
}
