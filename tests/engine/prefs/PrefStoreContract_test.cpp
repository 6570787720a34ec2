// What every preference store promises, checked against each backend. The SQLite store is also
// checked after closing and reopening, so the promise holds for what reaches the file too.
#include "engine/prefs/MemoryPrefStore.hpp"
#include "engine/prefs/ShelfPrefStore.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/testkit/TempFolder.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
using engine::PrefKind;
using engine::PrefStore;

// There is nothing behind this store to come back to: a second Open would give a new, empty one.
// kPersists is therefore false, and Check stops after the live store.
struct MemoryBackend {
    static constexpr bool kPersists = false;
    std::unique_ptr<PrefStore> Open() { return std::make_unique<engine::MemoryPrefStore>(); }
};

struct SqliteBackend {
    static constexpr bool kPersists = true;
    // Kept in the backend rather than made inside Open, so both opens of a test reach the same
    // save.sqlite and the second finds what the first wrote.
    sandsweep_test::TempFolder folder;
    std::unique_ptr<PrefStore> Open() {
        std::string notice;
        auto store = engine::SqlitePrefStore::Open(folder.File("save.sqlite"), &notice);
        EXPECT_TRUE(store);
        // A notice is how Open reports trouble with the file. It must stay empty on the first open
        // and on the reopen, or the store did not accept its own file.
        EXPECT_EQ(notice, "");
        return store;
    }
};

// A shelf that outlives each store opened on it, as a browser's storage outlives a page.
class LentShelf final : public engine::TextShelf {
public:
    // The store owns the LentShelf it is given and destroys it with itself. This object holds just
    // a reference, so the entries stay behind in the MemoryShelf, which must outlive it.
    explicit LentShelf(engine::MemoryShelf& shelf) : shelf_(shelf) {}
    std::vector<std::string> Names() const override { return shelf_.Names(); }
    std::optional<std::string> Read(const std::string& name) const override { return shelf_.Read(name); }
    bool Write(const std::string& name, const std::string& text) override { return shelf_.Write(name, text); }
    void Remove(const std::string& name) override { shelf_.Remove(name); }

private:
    engine::MemoryShelf& shelf_;
};

struct ShelfBackend {
    static constexpr bool kPersists = true;
    // Plays the part the file plays for SQLite: the texts stay here while stores come and go.
    engine::MemoryShelf shelf;
    std::unique_ptr<PrefStore> Open() {
        return std::make_unique<engine::ShelfPrefStore>(std::make_unique<LentShelf>(shelf), "1");
    }
};

// Runs a test body once per backend. A test changes the store through Store(), then hands its
// expectations to Check, which may run them twice, so a check must not change the store or count
// its calls.
template <typename Backend>
class PrefStoreContract : public ::testing::Test {
protected:
    // Open can be called here because backend_ is declared before store_ and so is built first.
    // Destruction runs the other way round: the store closes before its folder or shelf goes away.
    // Swapping the two fields would break both.
    PrefStoreContract() : store_(backend_.Open()) {}

    PrefStore& Store() { return *store_; }

    // Runs the check on the live store and, for a backend that persists, again after reopening it.
    void Check(const std::function<void(PrefStore&)>& check) {
        {
            SCOPED_TRACE("live store");
            check(*store_);
        }
        if (!Backend::kPersists) return;
        // The old store is destroyed before the new one is opened. Assigning directly would call
        // Open while the old store still held the file, and the second store might see something
        // that had not been left behind by a proper close.
        store_.reset();
        store_ = backend_.Open();
        // Leaves Check before the null store is dereferenced below.
        ASSERT_TRUE(store_);
        SCOPED_TRACE("reopened store");
        check(*store_);
    }

private:
    Backend backend_;
    std::unique_ptr<PrefStore> store_;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend, ShelfBackend>;
class BackendNames {
public:
    // A backend that is neither of the two named types is called "Shelf", so a fourth entry in
    // Backends needs its own branch here to be told apart in the results.
    template <typename T>
    static std::string GetName(int) {
        if (std::is_same_v<T, MemoryBackend>) return "Memory";
        return std::is_same_v<T, SqliteBackend> ? "Sqlite" : "Shelf";
    }
};
TYPED_TEST_SUITE(PrefStoreContract, Backends, BackendNames);

// Compares bytes because == calls -0.0f and 0.0f equal, which would hide a store that loses the
// sign of zero.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One value of any kind, set through the matching setter.
struct Sample {
    // Says which of the three fields counts. Put and ExpectHolds read that one and ignore the
    // other two.
    PrefKind kind;
    int i = 0;
    float f = 0.0f;
    std::string s;
};
Sample IntSample(int v) { return {PrefKind::Int, v, 0.0f, {}}; }
Sample FloatSample(float v) { return {PrefKind::Float, 0, v, {}}; }
Sample StringSample(std::string v) { return {PrefKind::String, 0, 0.0f, std::move(v)}; }

void Put(PrefStore& store, const std::string& key, const Sample& sample) {
    switch (sample.kind) {
        case PrefKind::Int:
            store.SetInt(key, sample.i);
            break;
        case PrefKind::Float:
            store.SetFloat(key, sample.f);
            break;
        case PrefKind::String:
            store.SetString(key, sample.s);
            break;
    }
}

// Reads key as each kind with sentinel defaults: the sample's kind answers the value, the others
// answer their default.
void ExpectHolds(const PrefStore& store, const std::string& key, const Sample& sample) {
    // No sample in this file uses these three values, so a getter that wrongly falls back to its
    // default cannot pass for one that found the stored value, and the other way round.
    const int intDefault = -12345;
    const float floatDefault = 98.5f;
    const std::string stringDefault = "<default>";
    EXPECT_TRUE(store.HasKey(key)) << key;
    if (sample.kind == PrefKind::Int)
        EXPECT_EQ(store.GetInt(key, intDefault), sample.i) << key;
    else
        EXPECT_EQ(store.GetInt(key, intDefault), intDefault) << key;
    if (sample.kind == PrefKind::Float)
        EXPECT_TRUE(SameBits(store.GetFloat(key, floatDefault), sample.f)) << key << " " << store.GetFloat(key);
    else
        EXPECT_EQ(store.GetFloat(key, floatDefault), floatDefault) << key;
    if (sample.kind == PrefKind::String)
        EXPECT_EQ(store.GetString(key, stringDefault), sample.s) << key;
    else
        EXPECT_EQ(store.GetString(key, stringDefault), stringDefault) << key;
}

// Asks each getter with and without a default. Without one the answers are 0, 0.0f and the empty
// string, which are also values a key can really hold, so HasKey is what tells a missing key from
// a stored zero.
void ExpectAbsent(const PrefStore& store, const std::string& key) {
    EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key), 0);
    EXPECT_EQ(store.GetInt(key, 7), 7);
    EXPECT_EQ(store.GetFloat(key), 0.0f);
    EXPECT_EQ(store.GetFloat(key, 2.5f), 2.5f);
    EXPECT_EQ(store.GetString(key), "");
    EXPECT_EQ(store.GetString(key, "fallback"), "fallback");
}

const std::vector<std::pair<std::string, Sample>>& RoundTripCases() {
    // Built on the first call and shared afterwards, so the writing loop and the captureless check
    // lambdas go through the same list. The values sit at the edges of each kind: the int limits,
    // the smallest denormal float, both infinities. "a\0b" is given its length, 3, because a
    // string made from the bare literal would end after the "a".
    static const std::vector<std::pair<std::string, Sample>> cases = {
        {"int.zero", IntSample(0)},
        {"int.negative", IntSample(-42)},
        {"int.min", IntSample(INT_MIN)},
        {"int.max", IntSample(INT_MAX)},
        {"float.tenth", FloatSample(0.1f)},
        {"float.third", FloatSample(1.0f / 3.0f)},
        {"float.negative.zero", FloatSample(-0.0f)},
        {"float.max", FloatSample(std::numeric_limits<float>::max())},
        {"float.lowest", FloatSample(std::numeric_limits<float>::lowest())},
        {"float.denormal", FloatSample(std::numeric_limits<float>::denorm_min())},
        {"float.infinity", FloatSample(std::numeric_limits<float>::infinity())},
        {"float.minus.infinity", FloatSample(-std::numeric_limits<float>::infinity())},
        {"string.empty", StringSample("")},
        {"string.plain", StringSample("sandsweep")},
        {"string.unicode", StringSample("dune \xc3\xa9t\xc3\xa9 \xf0\x9f\x8f\x96")},
        {"string.nul", StringSample(std::string("a\0b", 3))},
        {"string.sql", StringSample("'); DROP TABLE prefs; --")},
        {"string.long", StringSample(std::string(200000, 'x'))},
    };
    return cases;
}

TYPED_TEST(PrefStoreContract, EachKindRoundTrips) {
    // All the cases are written before any is read, so a write that damages a neighbouring key
    // shows up too.
    for (const auto& [key, sample] : RoundTripCases()) Put(this->Store(), key, sample);
    this->Check([](PrefStore& store) {
        for (const auto& [key, sample] : RoundTripCases()) ExpectHolds(store, key, sample);
    });
}

TYPED_TEST(PrefStoreContract, MissingKeyAnswersTheDefault) {
    this->Store().SetInt("present", 1);
    this->Check([](PrefStore& store) {
        ExpectAbsent(store, "absent");
        // Differs from the stored key in the case of one letter, so a lookup that ignores case
        // fails here.
        ExpectAbsent(store, "Present");
    });
}

TYPED_TEST(PrefStoreContract, SettingAnotherKindReplacesTheValue) {
    const Sample samples[] = {IntSample(5), FloatSample(0.75f), StringSample("five")};
    // Every (first kind, second kind) pair, same kind included, each on its own key.
    std::vector<std::pair<std::string, Sample>> expected;
    for (const Sample& first : samples) {
        for (const Sample& second : samples) {
            const std::string key =
                std::string("replace.") + engine::KindName(first.kind) + "." + engine::KindName(second.kind);
            Put(this->Store(), key, first);
            // The value is changed as well as the kind, so that replacing a kind with itself can
            // still be seen: 5 becomes 6, 0.75f becomes 1.75f and "five" becomes "five!". The
            // fields that do not belong to the kind change as well, but nothing reads them.
            Sample later = second;
            later.i += 1;
            later.f += 1.0f;
            later.s += "!";
            Put(this->Store(), key, later);
            expected.emplace_back(key, later);
        }
    }
    // Capturing by reference is enough because Check calls the lambda before it returns, while
    // expected is still alive.
    this->Check([&](PrefStore& store) {
        for (const auto& [key, sample] : expected) ExpectHolds(store, key, sample);
    });
}

TYPED_TEST(PrefStoreContract, DeleteKeyRemovesOnlyThatKey) {
    PrefStore& store = this->Store();
    store.SetInt("keep", 1);
    store.SetFloat("drop.float", 2.0f);
    store.SetString("drop.string", "x");
    store.DeleteKey("drop.float");
    store.DeleteKey("drop.string");
    // Deleting a key that was never set must neither fail nor leave an entry behind.
    store.DeleteKey("never.set");
    this->Check([](PrefStore& s) {
        ExpectHolds(s, "keep", IntSample(1));
        ExpectAbsent(s, "drop.float");
        ExpectAbsent(s, "drop.string");
        ExpectAbsent(s, "never.set");
    });
}

TYPED_TEST(PrefStoreContract, DeletedKeyCanBeSetAgain) {
    PrefStore& store = this->Store();
    store.SetString("k", "old");
    store.DeleteKey("k");
    // The new value has another kind than the deleted one, so a delete that left part of the old
    // string entry behind would be noticed.
    store.SetInt("k", 3);
    this->Check([](PrefStore& s) { ExpectHolds(s, "k", IntSample(3)); });
}

TYPED_TEST(PrefStoreContract, DeleteAllEmptiesTheStoreAndLeavesItUsable) {
    PrefStore& store = this->Store();
    for (const auto& [key, sample] : RoundTripCases()) Put(store, key, sample);
    store.DeleteAll();
    // Written after DeleteAll, so it must be there on the live store and still be there after a
    // reopen, while the earlier keys must not return.
    store.SetInt("after", 9);
    this->Check([](PrefStore& s) {
        for (const auto& entry : RoundTripCases()) ExpectAbsent(s, entry.first);
        ExpectHolds(s, "after", IntSample(9));
    });
}

// Keys are data, whatever characters they hold.
const std::vector<std::string>& OddKeys() {
    // Positions matter: the test below stores the position plus 100 under each key and deletes the
    // one at position 3. The two keys starting with "nul" agree up to their zero byte, so a store
    // that cuts keys there would merge them; their lengths, 10 and 9, are passed so the literals
    // are not cut either. "Key" and "key" catch a store that ignores case.
    static const std::vector<std::string> keys = {
        "",
        "'",
        "\"",
        "''; DROP TABLE prefs; --",
        "a;b",
        "key = ? OR 1=1",
        "%_*",
        "with space",
        "line\nbreak",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "Key",
        "key",
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
        "\xf0\x9f\x8f\x96\xef\xb8\x8f",
    };
    return keys;
}

TYPED_TEST(PrefStoreContract, KeysWithAnyCharactersAreKeptApart) {
    PrefStore& store = this->Store();
    // The numbers run from 100 to 114, one per key, so two keys that were merged show up as a
    // wrong number and not merely as a missing entry.
    for (std::size_t i = 0; i < OddKeys().size(); ++i) store.SetInt(OddKeys()[i], static_cast<int>(i) + 100);
    // This key looks like the end of one SQL statement and the start of another. Deleting it must
    // take away its own entry, the 103, and leave the other fourteen.
    store.DeleteKey(OddKeys()[3]);
    this->Check([](PrefStore& s) {
        for (std::size_t i = 0; i < OddKeys().size(); ++i) {
            if (i == 3)
                ExpectAbsent(s, OddKeys()[i]);
            else
                ExpectHolds(s, OddKeys()[i], IntSample(static_cast<int>(i) + 100));
        }
    });
}

}  // namespace
