// --level FILE: a good file is played on its own, a bad one is refused before anything is built with
// the file, the place of the bad value and exit status 2.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/RunKit.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {

using runkit::Quote;
using runkit::Result;
using runkit::RunGame;

// A file that cannot be opened gives an empty text here, and parsing that as JSON throws, so a
// missing level file still fails the test.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LevelFlagTest, AShippedFileIsPlayedOnItsOwnWithItsOwnFields) {
    sandsweep_test::TempFolder folder;
    const std::string dump = folder.File("state.json");
    Result r = RunGame("--headless --memory-save --quiet --seconds 3 --level " +
                       Quote(runkit::SourceFile("content/levels/04.json")) + " --dump-state " + Quote(dump));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json d = runkit::ReadJson(dump);
    // The islands level has three fields; played on its own its first field is field level 0.
    ASSERT_EQ(d["fields"].size(), 3u) << d.dump();
    // The 3 fields and the price of 11 are that level file's content, so editing the level may
    // mean changing them here.
    EXPECT_EQ(d["fields"][0]["gate"]["priceLeft"], 11);
    EXPECT_FALSE(d["saved"].contains("LevelRound")) << "the run's place is kept in memory only";
}

TEST(LevelFlagTest, ABadFileIsRefusedWithWhereItIsWrongAndNothingIsPlayed) {
    sandsweep_test::TempFolder folder;
    // Each JSON case starts from a shipped level and spoils a single value, so the message can
    // only be about that value. The indexes in the message count from 0, as they do in the code
    // below.
    const nlohmann::json good = nlohmann::json::parse(Read(runkit::SourceFile("content/levels/01.json")));
    struct Case {
        const char* what;
        std::string text;
        std::string says;
    };
    nlohmann::json farGem = good;
    farGem["fields"][1]["gems"][3]["at"] = {0.0, 40.0};
    nlohmann::json noPrice = good;
    noPrice["fields"][0]["gate"].erase("price");
    const std::string path = folder.File("level.json");
    // The last text is cut off after 9 characters, where a value should begin, so the place
    // reported is column 10, one past the end.
    const Case cases[] = {
        {"a gem beyond the fences", farGem.dump(2), path + ": fields[1].gems[3].at: outside the field"},
        {"a gate without its price", noPrice.dump(2), path + ": fields[0].gate.price: missing"},
        {"not JSON", "{\"name\": ", path + ": line 1, column 10: not JSON"},
    };
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before the game reads it. Opening it again for the next case drops the
        // old text.
        std::ofstream(path) << c.text;
        const std::string dump = folder.File("state.json");
        Result r =
            RunGame("--headless --memory-save --seconds 1 --level " + Quote(path) + " --dump-state " + Quote(dump));
        EXPECT_EQ(r.status, 2) << c.what;
        // The whole output is compared, so a refusal must be this one line with no usage text or
        // opening messages around it.
        EXPECT_EQ(r.output, "sandsweep: " + c.says + "\n") << c.what;
        // The dump has the same name in each case, so a file wrongly written by one case would
        // fail the later ones as well.
        std::ifstream written(dump);
        EXPECT_FALSE(written.good()) << c.what << ": nothing was played";
    }
    Result missing = RunGame("--headless --memory-save --level " + Quote(folder.File("none.json")));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.output, "sandsweep: " + folder.File("none.json") + ": cannot be read\n");
}

}  // namespace
