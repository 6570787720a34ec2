// The window's flags on the command line: the picture, the demo walk and the size, and what is refused.
#include <gtest/gtest.h>

#include "app/Cli.hpp"

// Hands argument lists straight to the parser and checks what comes back, without starting the
// program. A good line gives an empty error and filled options, with defaults for whatever was not
// named. A bad value or a conflict gives an error that names the flag at fault.
TEST(WindowFlags, PictureDemoAndSizeAreRead) {
    // A value may follow its flag as the next argument or after an equals sign; both forms are
    // mixed here.
    auto r = app::ParseCommandLine({"--screenshot", "shot.png", "--demo", "--size=1280x720", "--frames", "10"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.screenshotPath, "shot.png");
    EXPECT_TRUE(r.options.demo);
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
    EXPECT_FALSE(r.options.headless);
    const app::Options defaults = app::ParseCommandLine({}).options;
    EXPECT_EQ(defaults.windowWidth, 540);
    EXPECT_EQ(defaults.windowHeight, 960);
    EXPECT_FALSE(defaults.headless) << "the window is the default where there is a display";
}

TEST(WindowFlags, BadValuesAndConflictsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, so its wording may change as long as the flag is still
        // named.
        const char* inError;
    };
    const Case cases[] = {
        {{"--size", "540"}, "--size"},
        {{"--size", "540x"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "99999x100"}, "--size"},
        {{"--size", "-5x100"}, "--size"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--screenshot"}, "--screenshot"},
        {{"--demo=yes"}, "--demo"},
        {{"--headless", "--demo"}, "--headless"},
        {{"--headless", "--screenshot", "a.png"}, "--headless"},
    };
    for (const Case& c : cases) {
        auto r = app::ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.inError), std::string::npos) << "args: " << c.args[0] << " -> '" << r.error << "'";
    }
}
