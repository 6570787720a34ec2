// A preference store that lives only as long as the process: for tests and for --memory-save runs.
#pragma once
#include "engine/prefs/PrefCache.hpp"
#include "engine/prefs/PrefStore.hpp"

#include <string>

namespace engine {

class MemoryPrefStore final : public PrefStore {
public:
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

private:
    PrefCache cache_;
};

}  // namespace engine
