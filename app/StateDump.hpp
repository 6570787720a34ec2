// The state dump: what a run left behind, as JSON, for QA and bug reports: the saved keys, the
// player, the carried hose, each field's sand, stacks and gate, the balances, the collection, the
// frame count and game time, and a hash of all of it (equal hashes: the same run).
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.hpp"

namespace app {

// The dump of the world as it is now, its "hash" included.
nlohmann::json DumpState(const engine::World& world);
// FNV-1a over the compact text of the dump without its hash, as 16 hex digits.
std::string StateHash(const nlohmann::json& dumpWithoutHash);
// Writes through a temporary file and a rename, so a reader never sees half a dump. Answers false
// with the reason in error.
bool WriteStateDump(const nlohmann::json& dump, const std::string& path, std::string& error);

}  // namespace app
