/*
 * Answers typed reads from one hash map of variants. The typed gets look the key up through Find
 * and then ask the variant for exactly the wanted type, so values are not converted between kinds.
 */
#include "engine/prefs/PrefCache.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace engine {

// KindOf casts the variant's index to PrefKind, so the build must stop if the enum and the variant
// ever differ in order.
static_assert(std::variant_size_v<PrefValue> == 3);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(PrefKind::Int), PrefValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(PrefKind::Float), PrefValue>, float>);
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(PrefKind::String), PrefValue>, std::string>);

PrefKind KindOf(const PrefValue& value) { return static_cast<PrefKind>(value.index()); }

const char* KindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    return "?";
}

void PrefCache::Set(const std::string& key, PrefValue value) { values_.insert_or_assign(key, std::move(value)); }

namespace {
// Null for a missing key and for another kind alike: with int 3 stored, GetFloat gets null here
// and answers its default, not 3.0.
template <typename T>
const T* Typed(const PrefCache& cache, const std::string& key) {
    const PrefValue* value = cache.Find(key);
    return value ? std::get_if<T>(value) : nullptr;
}
}  // namespace

int PrefCache::GetInt(const std::string& key, int defaultValue) const {
    const int* value = Typed<int>(*this, key);
    return value ? *value : defaultValue;
}

float PrefCache::GetFloat(const std::string& key, float defaultValue) const {
    const float* value = Typed<float>(*this, key);
    return value ? *value : defaultValue;
}

std::string PrefCache::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::string* value = Typed<std::string>(*this, key);
    return value ? *value : defaultValue;
}

// The pointer leads into the map itself. It holds while other keys are added, but not past an
// Erase of this key or a Clear.
const PrefValue* PrefCache::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PrefCache::Has(const std::string& key) const { return values_.count(key) != 0; }
bool PrefCache::Erase(const std::string& key) { return values_.erase(key) != 0; }
void PrefCache::Clear() { values_.clear(); }
std::size_t PrefCache::Size() const { return values_.size(); }

PrefEntries PrefCache::Entries() const {
    PrefEntries out(values_.begin(), values_.end());
    // The hash map has no order of its own; keys are unique, so comparing them alone gives the
    // same list each time.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace engine
