// The autoplayer finishes every shipped level from a fresh save, each played on its own with --level.
// These runs take minutes of the sanitized build's time each, so they play the optimised build's
// program (cmake --preset release); without it they are skipped with a message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "content/LevelFile.hpp"
#include "tests/app/RunKit.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {

using runkit::Quote;

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class BotLevelTest : public testing::Test {
public:
    explicit BotLevelTest(int level) : level_(level) {}
    void TestBody() override {
        const std::string binary = SANDSWEEP_RELEASE_BINARY;
        // `make test` builds the optimised program first and CI insists on it; a bare ctest may skip.
        if (!Exists(binary)) {
            if (std::getenv("SANDSWEEP_REQUIRE_RELEASE")) FAIL() << "no optimised build at " << binary;
            GTEST_SKIP() << "no optimised build at " << binary << " (cmake --preset release)";
        }
        const content::LevelLayout& layout = content::ShippedLevels().at(static_cast<std::size_t>(level_));
        sandsweep_test::TempFolder folder;
        const std::string dump = folder.File("state.json");
        const std::string command = binary + " --headless --bot --memory-save --quiet --level " +
                                    Quote(runkit::SourceFile("content/" + layout.file)) + " --dump-state " +
                                    Quote(dump) + " 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        const int status = ::pclose(pipe);
        ASSERT_EQ(status, 0) << layout.file << ":\n" << output;
        const nlohmann::json d = runkit::ReadJson(dump);
        EXPECT_TRUE(d["levelFinished"].get<bool>()) << layout.file;
        ASSERT_EQ(d["fields"].size(), layout.fields.size()) << layout.file;
        for (std::size_t f = 0; f < layout.fields.size(); ++f)
            EXPECT_TRUE(d["fields"][f]["gate"]["paid"].get<bool>()) << layout.file << " field " << f;
        EXPECT_EQ(d["treasuresCollected"].size(), 15u) << layout.file << ": every treasure of the level found";
    }

private:
    int level_;
};

// One test a shipped level, so they run side by side.
const bool registered = [] {
    for (std::size_t i = 0; i < content::EmbeddedLevelFiles().size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "FinishesLevel%02zu", i + 1);
        const int level = static_cast<int>(i);
        testing::RegisterTest("BotTest", name, nullptr, nullptr, __FILE__, __LINE__,
                              [level]() -> testing::Test* { return new BotLevelTest(level); });
    }
    return true;
}();

}  // namespace
