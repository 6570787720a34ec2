// The input script's text form: what a good script means, and the line and fault a bad one names.
#include <gtest/gtest.h>

#include "app/Script.hpp"

namespace {

// Checks the script parser on text alone, without a game or world. A good script must give one
// entry per action, with its timing, target and source line; a bad one must give an error that
// starts with the file and line. The last check covers how a condition changes the rule for
// explicit times.
TEST(ScriptTest, LinesReadAsTheirActionsWithTheirTiming) {
    app::Script s;
    std::string error;
    ASSERT_TRUE(
        app::Script::Parse("# dig a little\n"
                           "at 1.5 down 0 540 960\n"
                           "\n"
                           "move 0 600 900 over 0.5\n"
                           "move 0 610 905\n"
                           "key Space\n"
                           "wait 2\n"
                           "up 0\n"
                           "until standing-field 0 within 30\n"
                           "until level-finished\n",
                           "s.script", s, error))
        << error;
    // Ten lines of text, less the comment and the blank one.
    ASSERT_EQ(s.lines.size(), 8u);
    EXPECT_EQ(s.lines[0].action, app::ScriptLine::Action::Down);
    EXPECT_EQ(s.lines[0].number, 2);
    EXPECT_DOUBLE_EQ(*s.lines[0].at, 1.5);
    EXPECT_EQ(s.lines[0].position, glm::vec2(540.0f, 960.0f));
    EXPECT_DOUBLE_EQ(s.lines[1].seconds, 0.5);
    EXPECT_DOUBLE_EQ(s.lines[2].seconds, 0.0) << "a move without over takes one frame";
    EXPECT_EQ(s.lines[3].key, engine::Key::Space);
    EXPECT_EQ(s.lines[6].condition, app::ScriptLine::Condition::StandingField);
    EXPECT_DOUBLE_EQ(s.lines[6].seconds, 30.0);
    EXPECT_DOUBLE_EQ(s.lines[7].seconds, 60.0) << "the default limit";
}

TEST(ScriptTest, ABadLineIsRefusedWithItsFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Parsing also follows state from line to line: which fingers are down, and when the previous
    // line ends. "at 2 wait 1" runs from 2 to 3 s, so a following "at 1" comes too early.
    const Case cases[] = {
        {"down 0 540\n", "s.script:1: expected \"down FINGER X Y\""},
        {"down 0 1 2\nmove 0 3 4 over\n", "s.script:2: expected \"move FINGER X Y\" or"},
        {"down 0 1 2\nmove 0 3 4 during 2\n", "s.script:2: expected \"over SECONDS\""},
        {"up 0\n", "s.script:1: finger 0 is not down"},
        {"down 1 1 2\ndown 1 3 4\n", "s.script:2: finger 1 is already down"},
        {"# fine\nkey hyperspace\n", "s.script:2: expected \"key NAME\""},
        {"wait -1\n", "s.script:1: expected \"wait SECONDS\""},
        {"wait soon\n", "s.script:1: expected \"wait SECONDS\""},
        {"until raining\n", "s.script:1: unknown condition 'raining'"},
        {"until gems\n", "s.script:1: \"gems\" needs a whole number"},
        {"until gems 3 within 0\n", "s.script:1: expected \"within SECONDS\""},
        {"at 2 wait 1\nat 1 key a\n", "s.script:2: at 1 s is before the line above ends (3 s)"},
        {"at\n", "s.script:1: expected \"at SECONDS\""},
        {"at 1\n", "s.script:1: \"at\" needs an action"},
        {"jump 3\n", "s.script:1: unknown action 'jump'"},
        {"down 0 nan 4\n", "s.script:1: expected \"down FINGER X Y\""},
    };
    for (const Case& c : cases) {
        app::Script s;
        // One entry is put in beforehand so that a failed parse that cleared or filled the output
        // would show in the size check.
        s.lines.resize(1);
        std::string error;
        EXPECT_FALSE(app::Script::Parse(c.text, "s.script", s, error)) << c.text;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(s.lines.size(), 1u) << "a refused script leaves the output alone";
    }
    // After a wait for a condition the time of a line cannot be known beforehand: "at" is then a floor.
    app::Script s;
    std::string error;
    // Without the until, "at 1" would be refused, since the wait ends at 5 s.
    EXPECT_TRUE(app::Script::Parse("wait 5\nuntil holding-hose\nat 1 key a\n", "s.script", s, error)) << error;
}

}  // namespace
