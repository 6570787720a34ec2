// The saved keys as JSON, as the state dump shows them. A save may hold bytes that are not UTF-8
// (another program wrote them, or the file was damaged), and JSON text cannot carry them: each such
// byte is written as the four characters \xNN, so the dump is always valid and shows what was there.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/PrefStore.hpp"

namespace app {

// The text itself when it is valid UTF-8; otherwise each byte that is not part of a valid sequence
// becomes \xNN (two upper-case hex digits).
std::string JsonSafeText(const std::string& text);

// {"key": {"kind": "int", "value": 3}, ...} in key order.
nlohmann::json SavedToJson(const engine::PrefEntries& entries);

}  // namespace app
