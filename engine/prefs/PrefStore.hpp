// The preference store: a persistent map from string keys to typed int, float and string values.
// Backends: MemoryPrefStore (tests, --memory-save) and SqlitePrefStore (engine/prefs/sqlite).
#pragma once
#include <string>

namespace engine {

enum class PrefKind { Int, Float, String };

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
};

// The process-wide store the game reads and writes (the host installs one before the world starts).
class Prefs {
public:
    static void Install(PrefStore* store);
    static PrefStore& Get();
    static bool IsInstalled();
};

}  // namespace engine
