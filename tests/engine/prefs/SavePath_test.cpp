/*
 * Checks how the save file's path is chosen and how its folders are made. A table of values goes
 * straight to SavePathFor, without touching the environment; DefaultSavePath is then tried with
 * the real variables, which ScopedEnv sets and puts back. CreateParentFolders works in temporary
 * folders, once with room for new folders and once with a plain file in the way.
 */
#include "engine/prefs/SavePath.hpp"
#include "tests/testkit/TempFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {
namespace fs = std::filesystem;

struct SavePathCase {
    // Null means the variable is unset and "" means it is set but empty; the table covers both.
    const char* xdg;
    const char* home;
    const char* expected;
};

TEST(SavePath, FollowsXdgDataHomeOnlyWhenSetAndAbsolute) {
    const SavePathCase cases[] = {
        {"/data", "/home/p", "/data/sandsweep/save.sqlite"},
        {"/data/", "/home/p", "/data/sandsweep/save.sqlite"},
        {nullptr, "/home/p", "/home/p/.local/share/sandsweep/save.sqlite"},
        {"", "/home/p", "/home/p/.local/share/sandsweep/save.sqlite"},
        {"relative/data", "/home/p", "/home/p/.local/share/sandsweep/save.sqlite"},
        {"./data", "/home/p", "/home/p/.local/share/sandsweep/save.sqlite"},
        {"/data", nullptr, "/data/sandsweep/save.sqlite"},
        {nullptr, "", "sandsweep/save.sqlite"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::SavePathFor(c.xdg, c.home), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the old value back a second time, possibly after someone else had changed
    // the variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a pointer and used again in the destructor, so the name must outlive this object, as
    // a literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SavePath, DefaultReadsTheEnvironment) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(engine::DefaultSavePath(), "/srv/data/sandsweep/save.sqlite");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(engine::DefaultSavePath(), "/home/player/.local/share/sandsweep/save.sqlite");
}

TEST(SavePath, CreatesEveryMissingParentFolder) {
    sandsweep_test::TempFolder folder;
    const std::string path = folder.File("one/two/save.sqlite");
    std::string error;
    EXPECT_TRUE(engine::CreateParentFolders(path, &error)) << error;
    EXPECT_TRUE(fs::is_directory(folder.Path() / "one" / "two"));
    EXPECT_FALSE(fs::exists(path));
    // Already there is fine too.
    EXPECT_TRUE(engine::CreateParentFolders(path, &error)) << error;
    // A bare file name has no parent folder to make, which counts as success.
    EXPECT_TRUE(engine::CreateParentFolders("save.sqlite", &error)) << error;
}

TEST(SavePath, ReportsAFolderThatCannotBeCreated) {
    sandsweep_test::TempFolder folder;
    sandsweep_test::WriteBytes(folder.File("file"), "x");
    // A plain file cannot contain anything. In the first path it is the parent itself, in the
    // second a new folder would have to be made below it.
    for (const std::string name : {"file/save.sqlite", "file/below/save.sqlite"}) {
        const std::string path = folder.File(name);
        std::string error;
        EXPECT_FALSE(engine::CreateParentFolders(path, &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(engine::CreateParentFolders(path, nullptr));
    }
}

}  // namespace
