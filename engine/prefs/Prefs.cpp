#include "engine/prefs/PrefStore.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
PrefStore*& Installed() {
    static PrefStore* store = nullptr;
    return store;
}
}  // namespace

void Prefs::Install(PrefStore* store) { Installed() = store; }

PrefStore& Prefs::Get() {
    // Checked in every build: a game that reads settings before the host installed a store has a
    // start-up order bug, and carrying on would silently lose the player's settings.
    if (!Installed()) {
        std::fprintf(stderr, "engine::Prefs::Get() called before a preference store was installed\n");
        std::abort();
    }
    return *Installed();
}

bool Prefs::IsInstalled() { return Installed() != nullptr; }

}  // namespace engine
