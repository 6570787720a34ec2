// The shelf store's own promises: how values are written as text, what happens to an entry it cannot
// read, and a shelf that refuses writes.
#include "engine/prefs/ShelfPrefStore.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"

namespace {
using engine::Log;
using engine::LogLevel;
using engine::MemoryShelf;
using engine::PrefValue;
using engine::ShelfPrefStore;

// A shelf the test keeps looking at while a store uses it.
class WatchedShelf final : public engine::TextShelf {
public:
    // The store under test owns this wrapper, but the entries belong to the test's own
    // MemoryShelf. That shelf has to be declared before the store so that it is destroyed after
    // it.
    explicit WatchedShelf(MemoryShelf& shelf) : shelf_(shelf) {}
    std::vector<std::string> Names() const override { return shelf_.Names(); }
    std::optional<std::string> Read(const std::string& name) const override { return shelf_.Read(name); }
    bool Write(const std::string& name, const std::string& text) override { return shelf_.Write(name, text); }
    void Remove(const std::string& name) override { shelf_.Remove(name); }

private:
    MemoryShelf& shelf_;
};

// The stamp becomes part of the name under which unreadable entries are set aside, as in
// "sandsweep-unreadable/7/key". Tests with nothing unreadable can leave it at the default.
std::unique_ptr<ShelfPrefStore> OpenOn(MemoryShelf& shelf, const std::string& stamp = "7") {
    return std::make_unique<ShelfPrefStore>(std::make_unique<WatchedShelf>(shelf), stamp);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ShelfPrefStore, EveryValueComesBackExactlyFromItsText) {
    // The string "int:5" looks just like the text of a saved integer and must still come back as a
    // string. The last one holds a line break and a colon, so neither may end the value early.
    const PrefValue values[] = {
        PrefValue{0},
        PrefValue{INT_MAX},
        PrefValue{INT_MIN},
        PrefValue{-7},
        PrefValue{0.1f},
        PrefValue{-0.0f},
        PrefValue{FLT_MAX},
        PrefValue{std::numeric_limits<float>::denorm_min()},
        PrefValue{std::numeric_limits<float>::infinity()},
        PrefValue{-std::numeric_limits<float>::infinity()},
        PrefValue{std::string()},
        PrefValue{std::string("int:5")},
        PrefValue{std::string("line\nbreak: and \xc3\xa9")},
    };
    for (const PrefValue& value : values) {
        const std::string text = ShelfPrefStore::Encode(value);
        const std::optional<PrefValue> back = ShelfPrefStore::Decode(text);
        ASSERT_TRUE(back) << text;
        // The kind is settled first, because std::get below throws if the float came back as
        // something else.
        ASSERT_EQ(back->index(), value.index()) << text;
        if (const float* f = std::get_if<float>(&value))
            EXPECT_TRUE(SameBits(std::get<float>(*back), *f)) << text;
        else
            EXPECT_EQ(*back, value) << text;
    }
}

TEST(ShelfPrefStore, AnUnreadableEntryIsSetAsideAndTheRestLoad) {
    // These become bad0 to bad10. They cover missing or malformed digits, blanks around a number,
    // an unknown kind, no kind and no text at all. Two are well formed but too big: 4294967296 is
    // past INT_MAX, 2147483647, and 1e300 is past the largest float, about 3.4e38.
    const char* unreadable[] = {"int:abc",    "int: 5", "int:5 ", "int:", "int:4294967296", "float:nan", "float:1e300",
                                "float:0.5x", "bool:1", "5",      ""};
    MemoryShelf shelf;
    shelf.Write("sandsweep/RegularCurrency", "int:120");
    shelf.Write("other-site/thing", "kept as it is");
    for (std::size_t i = 0; i < std::size(unreadable); ++i)
        shelf.Write("sandsweep/bad" + std::to_string(i), unreadable[i]);
    // The log is shared by the whole process, so it is emptied to make sure that the messages
    // found below come from this opening.
    Log::Clear();

    // Opening is what moves the bad entries: "sandsweep/bad0" goes to
    // "sandsweep-unreadable/20261223/bad0" with its text unchanged.
    auto store = OpenOn(shelf, "20261223");
    EXPECT_EQ(store->GetInt("RegularCurrency"), 120);
    for (std::size_t i = 0; i < std::size(unreadable); ++i) {
        const std::string key = "bad" + std::to_string(i);
        EXPECT_FALSE(store->HasKey(key)) << unreadable[i];
        EXPECT_FALSE(shelf.Read("sandsweep/" + key)) << "moved out of the store's way";
        EXPECT_EQ(shelf.Read("sandsweep-unreadable/20261223/" + key), std::optional<std::string>(unreadable[i]))
            << "kept, not deleted";
        EXPECT_TRUE(
            Log::Contains(LogLevel::Error, "Saved preference '" + key +
                                               "' could not be read; set it aside as 'sandsweep-unreadable/20261223/" +
                                               key + "' and started it afresh"));
    }
    EXPECT_EQ(shelf.Read("other-site/thing"), std::optional<std::string>("kept as it is"));

    // A fresh value of the key is written in its old place and reads back after a reload.
    store->SetInt("bad0", 3);
    // The first store is gone before the second opens, so the 3 can only come from the shelf.
    store.reset();
    auto reloaded = OpenOn(shelf, "20261224");
    EXPECT_EQ(reloaded->GetInt("bad0"), 3);
    // Its entry was moved away by the first opening and no new value was set, so this opening
    // finds nothing under the old name.
    EXPECT_FALSE(reloaded->HasKey("bad1"));
}

TEST(ShelfPrefStore, DeleteAllRemovesOnlyItsOwnEntries) {
    MemoryShelf shelf;
    // Starts with "sandsweep" but not with "sandsweep/", so a DeleteAll that matched the shorter
    // prefix would wrongly take it.
    shelf.Write("sandsweep-unreadable/1/x", "int:?");
    shelf.Write("other-site/thing", "keep");
    auto store = OpenOn(shelf);
    store->SetInt("a", 1);
    store->SetString("b", "two");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("a"));
    // Compares order as well as content: the two names are expected in the order in which they
    // were written.
    EXPECT_EQ(shelf.Names(), (std::vector<std::string>{"sandsweep-unreadable/1/x", "other-site/thing"}));
}

TEST(ShelfPrefStore, AShelfThatRefusesAWriteIsLoggedAndTheValueKeptInMemory) {
    MemoryShelf shelf;
    auto store = OpenOn(shelf);
    store->SetInt("RegularCurrency", 5);
    // From here on the shelf refuses writes but can still be read.
    shelf.full = true;
    Log::Clear();
    store->SetInt("RegularCurrency", 6);
    EXPECT_EQ(store->GetInt("RegularCurrency"), 6);
    EXPECT_TRUE(
        Log::Contains(LogLevel::Error, "Could not save preference 'RegularCurrency': the storage refused it (full?)"));
    // Store and shelf now differ: the store answers 6, while the shelf keeps the last text it
    // accepted.
    EXPECT_EQ(shelf.Read("sandsweep/RegularCurrency"), std::optional<std::string>("int:5"));
}

TEST(ShelfPrefStore, AFullShelfStillGivesBackEverythingItHolds) {
    MemoryShelf shelf;
    shelf.Write("sandsweep/RegularCurrency", "int:999");
    shelf.Write("sandsweep/0_VACUUM_LENGTH", "int:3");
    // Set before the store is opened, so loading must not depend on being able to write.
    shelf.full = true;
    auto store = OpenOn(shelf);
    EXPECT_EQ(store->GetInt("RegularCurrency"), 999);
    EXPECT_EQ(store->GetInt("0_VACUUM_LENGTH"), 3);
}

TEST(ShelfPrefStore, RefusedChangesWaitAndAreKeptOnceThereIsRoomTellingThePlayerOnce) {
    MemoryShelf shelf;
    auto store = OpenOn(shelf);
    std::vector<std::string> told;
    // Receives a line when keeping changes starts to fail and an empty one when everything is kept
    // again, so told records the order of both.
    store->onKeepingChanged = [&](const std::string& line) { told.push_back(line); };
    store->SetInt("RegularCurrency", 5);
    store->SetInt("IsCollectionItem2Aquired", 0);
    shelf.full = true;
    // Three sets are refused, for three keys. The delete then drops the waiting change of its own
    // key and removes the old entry from the shelf, which leaves RegularCurrency at 640 and
    // PremiumCurrency at 4: two waiting changes.
    store->SetInt("RegularCurrency", 640);
    store->SetInt("IsCollectionItem2Aquired", 1);
    store->DeleteKey("IsCollectionItem2Aquired");
    store->SetInt("PremiumCurrency", 4);
    EXPECT_EQ(store->WaitingChanges(), 2u) << "one a key; a delete needs no room";
    EXPECT_EQ(shelf.Read("sandsweep/IsCollectionItem2Aquired"), std::nullopt);
    EXPECT_EQ(told, (std::vector<std::string>{ShelfPrefStore::kCannotKeep})) << "told once";

    // The caller passes the time in, so no real waiting is needed. This first try at 10.0 still
    // meets a full shelf, and the next is due kRetrySeconds later. Halfway there the shelf has
    // room, yet nothing is written until the full interval has passed.
    store->RetryWaiting(10.0);
    shelf.full = false;
    store->RetryWaiting(10.0 + ShelfPrefStore::kRetrySeconds / 2);
    EXPECT_EQ(store->WaitingChanges(), 2u) << "not before the timer is due";
    store->RetryWaiting(10.0 + ShelfPrefStore::kRetrySeconds);
    EXPECT_EQ(store->WaitingChanges(), 0u);
    EXPECT_EQ(shelf.Read("sandsweep/RegularCurrency"), std::optional<std::string>("int:640"));
    EXPECT_EQ(shelf.Read("sandsweep/PremiumCurrency"), std::optional<std::string>("int:4"));
    // The refused 1 for this key must not be written by the retry, or the deleted key would come
    // back.
    EXPECT_EQ(shelf.Read("sandsweep/IsCollectionItem2Aquired"), std::nullopt);
    EXPECT_EQ(told, (std::vector<std::string>{ShelfPrefStore::kCannotKeep, ""})) << "and once when it is kept again";
}

TEST(ShelfPrefStore, AChangeThatFindsRoomCarriesTheWaitingOnes) {
    MemoryShelf shelf;
    auto store = OpenOn(shelf);
    shelf.full = true;
    store->SetInt("RegularCurrency", 7);
    shelf.full = false;
    // No RetryWaiting is called here. The write that succeeds is itself the sign that there is
    // room, and it takes the older change to RegularCurrency along.
    store->SetInt("PremiumCurrency", 1);
    EXPECT_EQ(store->WaitingChanges(), 0u);
    EXPECT_EQ(shelf.Read("sandsweep/RegularCurrency"), std::optional<std::string>("int:7"));
}

}  // namespace
