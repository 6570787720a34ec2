// The typed key/value map behind every preference store. The in-memory store is just this map; the
// SQLite store keeps one as its read cache, so both answer gets in exactly the same way.
#pragma once
#include "engine/prefs/PrefStore.hpp"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <variant>

namespace engine {

PrefKind KindOf(const PrefValue& value);
const char* KindName(PrefKind kind);

class PrefCache {
public:
    // Replaces whatever the key held, whatever its kind.
    void Set(const std::string& key, PrefValue value);

    // A missing key, or a key holding another kind, answers the default.
    int GetInt(const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

    const PrefValue* Find(const std::string& key) const;
    bool Has(const std::string& key) const;
    // Answers whether the key was there.
    bool Erase(const std::string& key);
    void Clear();
    std::size_t Size() const;
    template <typename F>
    void ForEach(F&& visit) const {
        for (const auto& [key, value] : values_) visit(key, value);
    }
    PrefEntries Entries() const;

private:
    std::unordered_map<std::string, PrefValue> values_;
};

}  // namespace engine
