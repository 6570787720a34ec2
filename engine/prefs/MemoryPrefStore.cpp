/*
 * Passes each call straight to an in-memory PrefCache, so a change shows in the next read and
 * nothing reaches storage. The setters wrap the value in a PrefValue, and the type they wrap fixes
 * the kind: a key set to int 5 and read with GetFloat answers the default.
 */
#include "engine/prefs/MemoryPrefStore.hpp"

namespace engine {

void MemoryPrefStore::SetInt(const std::string& key, int value) { cache_.Set(key, PrefValue{value}); }
void MemoryPrefStore::SetFloat(const std::string& key, float value) { cache_.Set(key, PrefValue{value}); }
void MemoryPrefStore::SetString(const std::string& key, const std::string& value) { cache_.Set(key, PrefValue{value}); }

int MemoryPrefStore::GetInt(const std::string& key, int defaultValue) const { return cache_.GetInt(key, defaultValue); }
float MemoryPrefStore::GetFloat(const std::string& key, float defaultValue) const {
    return cache_.GetFloat(key, defaultValue);
}
std::string MemoryPrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return cache_.GetString(key, defaultValue);
}

bool MemoryPrefStore::HasKey(const std::string& key) const { return cache_.Has(key); }
void MemoryPrefStore::DeleteKey(const std::string& key) { cache_.Erase(key); }
void MemoryPrefStore::DeleteAll() { cache_.Clear(); }

}  // namespace engine
