// The game's icon, painted on the CPU from the game's own colours: a patch of sand with a dug trail,
// the blue hose curling from its station to the vacuum's nozzle, and the character at its end.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace icons {

// The colours the window draws these things in (the hose material, the station's gold ring, the
// character's shirt, cap and skin, the vacuum tank), so the icon reads as the game.
struct IconColours {
    glm::vec3 sand;    // the first palette's sand
    glm::vec3 ground;  // the first palette's ground
    glm::vec3 hose{0.22f, 0.52f, 0.96f};
    glm::vec3 gold{1.0f, 0.80f, 0.18f};
    glm::vec3 navy{0.14f, 0.18f, 0.32f};
    glm::vec3 shirt{0.98f, 0.40f, 0.34f};
    glm::vec3 cap{0.20f, 0.55f, 0.95f};
    glm::vec3 skin{1.0f, 0.80f, 0.64f};
    glm::vec3 money{0.42f, 0.84f, 0.40f};
};

IconColours GameIconColours();

// A size x size RGBA picture, rows top first, straight (not premultiplied) alpha.
std::vector<std::uint8_t> PaintIcon(int size, const IconColours& colours);

// The sizes a desktop's icon theme and a phone's home screen ask for.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

}  // namespace icons
