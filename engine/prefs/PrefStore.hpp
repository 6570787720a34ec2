// The preference store: a persistent map from string keys to typed int, float and string values.
// Backends: MemoryPrefStore (tests, --memory-save) and SqlitePrefStore (engine/prefs/sqlite).
#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class PrefKind { Int, Float, String };

// Alternatives are in PrefKind order, so a value's index is its kind.
using PrefValue = std::variant<int, float, std::string>;
using PrefEntries = std::vector<std::pair<std::string, PrefValue>>;

class PrefStore {
public:
    virtual ~PrefStore() = default;

    // Each key holds one value of one kind; setting another kind replaces it.
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // A missing key, or a key holding another kind, answers the default.
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Every key with its value, in key order: what a state dump or a save inspector shows.
    virtual PrefEntries Entries() const = 0;
};

// The process-wide store the game reads and writes (the host installs one before the world starts).
class Prefs {
public:
    static void Install(PrefStore* store);
    static PrefStore& Get();
    static bool IsInstalled();
};

}  // namespace engine
