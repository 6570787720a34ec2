/*
 * Serves preferences from a cache and copies each change to a text shelf at once. The constructor
 * fills the cache by decoding the shelf's entries, and gets read only the cache after that.
 * Setters and DeleteKey change the cache first and then call Save, which has Keep bring that key's
 * entry in line with the cache. Refused keys join a waiting list that later saves and RetryWaiting
 * work through; since keys wait and not values, a retry writes the newest value.
 */
#include "engine/prefs/ShelfPrefStore.hpp"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::vector<std::string> MemoryShelf::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : entries_) names.push_back(entry.first);
    return names;
}

std::optional<std::string> MemoryShelf::Read(const std::string& name) const {
    for (const auto& entry : entries_)
        if (entry.first == name) return entry.second;
    return std::nullopt;
}

bool MemoryShelf::Write(const std::string& name, const std::string& text) {
    // Replacing an existing entry is refused too, and the old text stays.
    if (full) return false;
    // Overwriting in place keeps one entry per name, which Read relies on, as it answers the first
    // match.
    for (auto& entry : entries_)
        if (entry.first == name) {
            entry.second = text;
            return true;
        }
    entries_.emplace_back(name, text);
    return true;
}

void MemoryShelf::Remove(const std::string& name) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.first == name; });
}

// The kind goes in front so Decode can restore the same type: 7 becomes "int:7" and 1.5f becomes
// "float:0x1.8p+0".
std::string ShelfPrefStore::Encode(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return "int:" + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        // Hexadecimal: exact, so a float comes back bit for bit.
        char text[64];
        std::snprintf(text, sizeof text, "float:%a", static_cast<double>(*f));
        return text;
    }
    return "string:" + std::get<std::string>(value);
}

std::optional<PrefValue> ShelfPrefStore::Decode(const std::string& text) {
    // Only the first prefix counts, so a saved string "int:5", stored as "string:int:5", comes
    // back as a string. The rest may be empty.
    if (StartsWith(text, "string:")) return PrefValue{text.substr(7)};
    const bool isInt = StartsWith(text, "int:");
    const bool isFloat = StartsWith(text, "float:");
    if (!isInt && !isFloat) return std::nullopt;
    const std::string number = text.substr(isInt ? 4 : 6);
    // The whole text is the number: no blanks, nothing after it.
    if (number.empty() || std::isspace(static_cast<unsigned char>(number.front()))) return std::nullopt;
    // strtoll and strtod set errno on a range error but do not clear it on success, so an older
    // error would look like a failure here.
    errno = 0;
    char* end = nullptr;
    if (isInt) {
        const long long v = std::strtoll(number.c_str(), &end, 10);
        // Parsed wider than int so that 2147483648 is refused instead of wrapping.
        if (errno != 0 || end != number.c_str() + number.size() || v < INT_MIN || v > INT_MAX) return std::nullopt;
        return PrefValue{static_cast<int>(v)};
    }
    const double v = std::strtod(number.c_str(), &end);
    // strtod may report ERANGE for underflow as well; only overflow, with its huge result, is
    // refused. A written "inf" sets no error and is accepted below.
    if (errno == ERANGE && std::fabs(v) > 1.0) return std::nullopt;
    if (end != number.c_str() + number.size() || std::isnan(v) || (std::isfinite(v) && std::fabs(v) > FLT_MAX))
        return std::nullopt;
    return PrefValue{static_cast<float>(v)};
}

ShelfPrefStore::ShelfPrefStore(std::unique_ptr<TextShelf> shelf, const std::string& stamp) : shelf_(std::move(shelf)) {
    std::size_t aside = 0;
    // Names gives a list of its own, so entries can be moved while the loop runs.
    for (const std::string& name : shelf_->Names()) {
        // Set-aside names start with "sandsweep-", not "sandsweep/", so later loads pass over
        // them.
        if (!StartsWith(name, kPrefix)) continue;
        const std::string key = name.substr(std::strlen(kPrefix));
        const std::optional<std::string> text = shelf_->Read(name);
        std::optional<PrefValue> value = text ? Decode(*text) : std::nullopt;
        if (value) {
            cache_.Set(key, std::move(*value));
            continue;
        }
        // Kept, never deleted: moved out of the way under a name that says what it was.
        const std::string newName = std::string(kAsidePrefix) + stamp + "/" + key;
        // The copy must be on the shelf before the original goes; if the write is refused, the
        // entry stays under its old name.
        if (text && shelf_->Write(newName, *text)) shelf_->Remove(name);
        ++aside;
        Log::Error("Saved preference '" + key + "' could not be read; set it aside as '" + newName +
                   "' and started it afresh");
    }
    Log::Info("Preferences: " + std::to_string(cache_.Size()) + " loaded from storage" +
              (aside ? ", " + std::to_string(aside) + " set aside" : ""));
}

// A key absent from the cache has been deleted, so keeping it means removing its entry. Remove
// reports no failure, so this counts as kept.
bool ShelfPrefStore::Keep(const std::string& key) {
    const PrefValue* value = cache_.Find(key);
    if (!value) {
        shelf_->Remove(kPrefix + key);
        return true;
    }
    return shelf_->Write(kPrefix + key, Encode(*value));
}

void ShelfPrefStore::KeepWaiting() {
    // Each key that is kept now leaves the list; those refused again stay for the next try.
    std::erase_if(waiting_, [this](const std::string& key) { return Keep(key); });
    if (waiting_.empty() && told_) {
        told_ = false;
        Log::Info("The browser's storage takes changes again: progress is kept");
        if (onKeepingChanged) onKeepingChanged(std::string());
    }
}

void ShelfPrefStore::Save(const std::string& key) {
    // Taken out before trying, so a key refused repeatedly is listed, and counted by
    // WaitingChanges, only once.
    std::erase(waiting_, key);
    if (Keep(key)) {
        // Room again: what waited goes with it.
        if (!waiting_.empty()) KeepWaiting();
        return;
    }
    waiting_.push_back(key);
    if (told_) return;
    told_ = true;
    retryAt_ = -1.0;
    Log::Error("Could not save preference '" + key + "': the storage refused it (full?)");
    Log::Info("Changes wait in memory and are tried again with every change and every few seconds");
    if (onKeepingChanged) onKeepingChanged(kCannotKeep);
}

void ShelfPrefStore::RetryWaiting(double nowSeconds) {
    if (waiting_.empty()) {
        retryAt_ = -1.0;
        return;
    }
    // A negative time means no retry is planned. A first call at 10.0 plans 12.0 and returns; the
    // call at or after 12.0 tries again and plans the next two seconds later.
    if (retryAt_ < 0.0) retryAt_ = nowSeconds + kRetrySeconds;
    if (nowSeconds < retryAt_) return;
    retryAt_ = nowSeconds + kRetrySeconds;
    KeepWaiting();
}

void ShelfPrefStore::SetInt(const std::string& key, int value) {
    // The cache must change before Save, because Keep takes the value from there.
    cache_.Set(key, PrefValue{value});
    Save(key);
}
void ShelfPrefStore::SetFloat(const std::string& key, float value) {
    cache_.Set(key, PrefValue{value});
    Save(key);
}
void ShelfPrefStore::SetString(const std::string& key, const std::string& value) {
    cache_.Set(key, PrefValue{value});
    Save(key);
}

int ShelfPrefStore::GetInt(const std::string& key, int defaultValue) const { return cache_.GetInt(key, defaultValue); }
float ShelfPrefStore::GetFloat(const std::string& key, float defaultValue) const {
    return cache_.GetFloat(key, defaultValue);
}
std::string ShelfPrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return cache_.GetString(key, defaultValue);
}
bool ShelfPrefStore::HasKey(const std::string& key) const { return cache_.Has(key); }

void ShelfPrefStore::DeleteKey(const std::string& key) {
    // With the key gone from the cache, Save ends in a removal on the shelf.
    cache_.Erase(key);
    Save(key);
}

void ShelfPrefStore::DeleteAll() {
    cache_.Clear();
    // The keys that waited have no values left to write.
    waiting_.clear();
    // Only this store's entries: set-aside ones and anything else on the shelf stay.
    for (const std::string& name : shelf_->Names())
        if (StartsWith(name, kPrefix)) shelf_->Remove(name);
}

}  // namespace engine
