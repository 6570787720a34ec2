/*
 * Holds the one tuning table and looks up palettes by exact name.
 */
#include "content/Tuning.hpp"

namespace content {

const Tuning& tuning() {
    // Built on first call, so static initialisers can use it too.
    static const Tuning table;
    return table;
}

int PaletteIndex(const std::string& name) {
    const Tuning& t = tuning();
    for (std::size_t i = 0; i < t.palettes.size(); ++i)
        if (name == t.palettes[i].name) return static_cast<int>(i);
    return 0;
}

}  // namespace content
