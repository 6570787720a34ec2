/*
 * Gathers the state of the run into one JSON object, seals it with a hash of its own text and
 * writes it out. DumpState reads the game's live objects and the installed preferences, and puts
 * null or an empty list where something is absent, so the top-level keys stay the same. The hash
 * must be added last, since it covers what is in the object at that moment.
 */
#include "app/StateDump.hpp"

#include <cmath>
#include <cstdio>

#include "app/SavedJson.hpp"
#include "app/TextFile.hpp"
#include "app/WorldView.hpp"
#include "engine/prefs/PrefCache.hpp"
#include "engine/rope/Rope.hpp"
#include "game/flow/Level.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "content/WorldBuilder.hpp"

namespace app {
namespace {

nlohmann::json Vec(glm::vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json Saved() {
    if (!engine::Prefs::IsInstalled()) return nlohmann::json::object();
    return SavedToJson(engine::Prefs::Get().Entries());
}

}  // namespace

// The json type keeps object keys sorted, so the text, and with it the hash, doesn't depend on the
// order in which keys were added.
std::string StateHash(const nlohmann::json& dump) {
    const std::string text = dump.dump();
    std::uint64_t h = 1469598103934665603ull;
    // Read as unsigned: a signed char above 0x7F would be sign-extended and flip the high bits of
    // the hash.
    for (unsigned char c : text) {
        h ^= c;
        // The product wraps modulo 2^64, as unsigned arithmetic does.
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing NUL.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

nlohmann::json DumpState(const engine::World& world) {
    nlohmann::json d;
    d["frames"] = world.time().frameCount;
    d["gameTime"] = world.time().time;
    d["saved"] = Saved();

    nlohmann::json player = nullptr;
    if (game::Player* p = game::Player::instance) {
        const engine::Transform& t = p->transform();
        // With x first in atan2, a forward of (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
        const glm::vec3 forward = t.forward();
        player = {
            {"position", Vec(t.worldPosition())},
            // Degrees about +y from +z towards +x.
            {"heading", std::atan2(forward.x, forward.z) * 180.0 / 3.14159265358979323846},
            {"movementState", p->CurrentState() ? p->CurrentState()->GetStateName() : std::string()},
            {"standingField", StandingField()},
        };
    }
    d["player"] = player;

    nlohmann::json hose = nullptr;
    if (game::RopeLengthChecker* carried = CarriedHose())
        if (engine::Rope* rope = carried->rope.get()) {
            // Stays -1 when the hose has no Level among its parents.
            int field = -1;
            if (game::Level* level = carried->GetInParent<game::Level>()) field = level->levelIndex;
            hose = {{"field", field}, {"restLength", rope->restLength()}, {"realLength", rope->CurrentLength()}};
        }
    d["carriedHose"] = hose;

    nlohmann::json fields = nlohmann::json::array();
    for (const FieldView& f : Fields()) {
        nlohmann::json gate = nullptr;
        // A negative price means no gate and leaves null; a price of 0 still yields an object.
        if (f.gatePriceLeft >= 0) gate = {{"priceLeft", f.gatePriceLeft}, {"paid", f.gatePaid}};
        fields.push_back(
            {{"level", f.levelIndex}, {"cellsLeft", f.cellsLeft}, {"billsOnStacks", f.billsOnStacks}, {"gate", gate}});
    }
    d["fields"] = fields;
    d["balances"] = {{"money", Money()}, {"gems", Gems()}, {"levelCurrency", LevelCurrency()}};

    // Holds the indexes of the kinds whose saved value isn't 0: with 0 and 2 collected it is
    // [0,2].
    nlohmann::json treasures = nlohmann::json::array();
    if (engine::Prefs::IsInstalled())
        for (int i = 0; i < content::kTreasureKinds; ++i)
            if (engine::Prefs::Get().GetInt(game::SaveManager::CollectionItemKey(i), 0) != 0) treasures.push_back(i);
    d["treasuresCollected"] = treasures;
    d["levelFinished"] = LevelFinished();
    // The right side of an assignment is evaluated first, so the hash is taken before the "hash"
    // key exists.
    d["hash"] = StateHash(d);
    return d;
}

bool WriteStateDump(const nlohmann::json& dump, const std::string& path, std::string& error) {
    // Indented for reading, while the hash is over the compact form: to check one, remove "hash"
    // and dump without indentation.
    return WriteTextFile(path, dump.dump(2) + "\n", "state dump", error);
}

}  // namespace app
