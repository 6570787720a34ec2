// The preference store: a persistent map from string keys to typed int, float and string values.
// Backends: MemoryPrefStore (tests, --memory-save) and SqlitePrefStore (engine/prefs/sqlite).
#pragma once
#include <cstddef>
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

    // Hosts call this every frame with a steady clock in seconds: changes the storage refused for a
    // while (a full disk, a lock, a full browser storage) are tried again on the store's own schedule.
    virtual void RetryWaiting(double nowSeconds) { (void)nowSeconds; }
    // The game pauses: bring what is written to rest, so that a crash while paused exposes nothing.
    virtual void Settle() {}
    // Changes the game made that the storage does not hold yet.
    virtual std::size_t WaitingChanges() const { return 0; }
    // The run ends: everything still waiting is saved, or kept where the next launch finds it. False,
    // with the reason in problem, when some change could be kept nowhere.
    virtual bool Close(std::string& problem) {
        problem.clear();
        return true;
    }
};

// The process-wide store the game reads and writes (the host installs one before the world starts).
class Prefs {
public:
    static void Install(PrefStore* store);
    static PrefStore& Get();
    static bool IsInstalled();
};

}  // namespace engine
