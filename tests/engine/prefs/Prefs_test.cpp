/*
 * Checks that the process-wide Prefs hands out the store installed last, has none after a null
 * install, and ends the program when asked for a store while there is none.
 */
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/PrefStore.hpp"

#include <gtest/gtest.h>

namespace {
using engine::Prefs;

// Leaves the process-wide store as the test found it.
class PrefsInstall : public ::testing::Test {
protected:
    // IsInstalled is asked first because Get would end the program; null then stands for "none"
    // when the destructor installs it again.
    PrefsInstall() : previous_(Prefs::IsInstalled() ? &Prefs::Get() : nullptr) {}
    ~PrefsInstall() override { Prefs::Install(previous_); }

private:
    engine::PrefStore* previous_;
};

TEST_F(PrefsInstall, GetAnswersTheInstalledStore) {
    engine::MemoryPrefStore first;
    engine::MemoryPrefStore second;
    Prefs::Install(&first);
    EXPECT_TRUE(Prefs::IsInstalled());
    Prefs::Get().SetInt("volume", 4);
    EXPECT_EQ(first.GetInt("volume"), 4);
    Prefs::Install(&second);
    EXPECT_EQ(&Prefs::Get(), &second);
    Prefs::Install(nullptr);
    EXPECT_FALSE(Prefs::IsInstalled());
}

TEST_F(PrefsInstall, GetWithoutAStoreStopsTheProgram) {
    Prefs::Install(nullptr);
    EXPECT_DEATH(Prefs::Get(), "before a preference store was installed");
}

}  // namespace
