// A preference store kept on a text shelf: a host's own place for named texts that outlive the
// process, such as a browser's local storage. Each preference is one entry, written at every change,
// its value written as text with its kind in front. Depends on the preference cache.
#pragma once
#include "engine/prefs/PrefCache.hpp"
#include "engine/prefs/PrefStore.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Named texts that persist. Writes either take effect or answer false.
class TextShelf {
public:
    virtual ~TextShelf() = default;
    virtual std::vector<std::string> Names() const = 0;
    virtual std::optional<std::string> Read(const std::string& name) const = 0;
    virtual bool Write(const std::string& name, const std::string& text) = 0;
    virtual void Remove(const std::string& name) = 0;
};

// A shelf in memory, for tests and for hosts that have nothing better.
class MemoryShelf final : public TextShelf {
public:
    std::vector<std::string> Names() const override;
    std::optional<std::string> Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::string& text) override;
    void Remove(const std::string& name) override;
    // When set, every write fails, as a full shelf does.
    bool full = false;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

class ShelfPrefStore final : public PrefStore {
public:
    // Entries of preferences are named kPrefix + key; an unreadable one is moved to
    // kAsidePrefix + stamp + "/" + key, logged, and left out of the store.
    static constexpr const char* kPrefix = "sandsweep/";
    static constexpr const char* kAsidePrefix = "sandsweep-unreadable/";

    // Loads every preference on the shelf; stamp tells set-aside entries of different loads apart.
    // Loading only reads: a shelf that refuses writes still gives back everything it holds.
    ShelfPrefStore(std::unique_ptr<TextShelf> shelf, const std::string& stamp);

    // Called once, with a line for the player, when the shelf first refuses a change (it is full),
    // and with an empty line once everything that waited is kept again.
    std::function<void(const std::string&)> onKeepingChanged;
    static constexpr const char* kCannotKeep =
        "Progress cannot be kept: this browser's storage is full. Free some room and it is saved again.";
    static constexpr double kRetrySeconds = 2.0;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;

    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    PrefEntries Entries() const override { return cache_.Entries(); }

    // Changes the shelf refused wait in memory and are tried again with every later change and
    // every two seconds.
    void RetryWaiting(double nowSeconds) override;
    std::size_t WaitingChanges() const override { return waiting_.size(); }

    // The text an entry holds for a value, and the value an entry's text stands for (none when the
    // text is not one this store writes).
    static std::string Encode(const PrefValue& value);
    static std::optional<PrefValue> Decode(const std::string& text);

private:
    void Save(const std::string& key);
    // Writes the key's value as the cache holds it; false when the shelf refused.
    bool Keep(const std::string& key);
    void KeepWaiting();

    std::unique_ptr<TextShelf> shelf_;
    PrefCache cache_;
    // Keys whose value the shelf refused, in the order they were first refused.
    std::vector<std::string> waiting_;
    bool told_ = false;
    double retryAt_ = -1.0;
};

}  // namespace engine
