// Every authored number that is the same for every level in one table: the field's frame, reaches,
// costs, durations, colour schemes. With the level files it is all the world builder reads.
//
// Positions are in a field's own space unless they say otherwise: x across, z along the way from
// the field's entrance (low z) to its gate (high z); the sand is centred on the origin.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>

namespace content {

// A colour scheme: a level names one, and the run's next time round takes the next.
struct Palette {
    const char* name;
    glm::vec3 sand;
    glm::vec3 ground;
};

struct Tuning {
    // What is the same for every level. What differs from one level to the next (the sand's shape,
    // the station's place, the gems, the treasures, the obstacles, the prices, the scheme, the tune)
    // is in the level files under content/levels/, described in docs/levels.md.

    // --- The layout -------------------------------------------------------------------------------
    // Fields of one level, laid along +z this far apart.
    float fieldSpacing = 40.0f;
    // Each field's sand grid: at most fieldCells x fieldCells cells of cellSize units (one pixel of
    // the dug surface's readback a cell).
    int fieldCells = 40;
    float cellSize = 0.5f;
    glm::vec3 playerStart{0.0f, 0.0f, -20.0f};
    // The station's volume covers the sand and the sell point: leaving it drops the vacuum.
    glm::vec3 stationVolumeCentre{0.0f, 1.0f, -3.25f};
    glm::vec3 stationVolumeSize{26.0f, 4.0f, 27.5f};
    // A low border runs round the station's volume with one gap, in its near side beside the station:
    // the hose is picked up and dropped there, never at the far end of the volume, where the short
    // hose of the first levels would hold the character on its leash far from the station.
    float pitGapWidth = 5.0f;
    float pitBorderHeight = 0.6f;
    // The first money stack, from the sell point; the next ones march along +x.
    glm::vec3 firstStack{0.0f, 0.0f, -1.5f};
    float stackSeparation = 1.5f;
    float upgradeAreaSize = 3.0f;
    // Obstacles: a post's and a rock's height.
    float postHeight = 2.0f;
    float rockHeight = 1.2f;

    // --- The enclosure ----------------------------------------------------------------------------
    // Every field is fenced in: side fences at +-fenceHalfWidth, a back fence at fenceSouth and the
    // gate line at fenceNorth, whose only gap is the gate's, closed by its blocker until it is paid.
    float fenceHalfWidth = 20.0f;
    float fenceSouth = -24.0f;
    float fenceNorth = 16.0f;
    float fenceThickness = 1.0f;
    float fenceHeight = 2.5f;

    // --- The gate ---------------------------------------------------------------------------------
    float gateDistance = 14.0f;
    // The gap in the gate line and the blocker that closes it.
    float gateWidth = 6.0f;
    // When the run comes round again after the last level, every gate asks this many gems more per
    // time round, and as many more gems lie beside the field's first gem.
    int gatePriceGrowth = 4;
    float repeatGemStep = 1.5f;

    // --- The economy ------------------------------------------------------------------------------
    // Hose reach of the first and the last length level (the levels between are filled in evenly);
    // suction scale and burst count of the same rows.
    float firstReach = 10.0f;
    float lastReach = 55.0f;
    int firstBurst = 10;
    int lastBurst = 30;
    // The price of each upgrade level, the same for length and strength.
    std::array<int, 10> upgradeCosts{0, 30, 80, 150, 250, 400, 580, 800, 1100, 1500};

    // --- The finish -------------------------------------------------------------------------------
    // Beyond the last field's gate: an enclosed area with the finish pad (its place is the level's).
    float finishDepth = 14.0f;
    // As wide as the field before it, so the camera looking on past the last gate sees fenced ground.
    float finishHalfWidth = 20.0f;
    glm::vec3 finishPadSize{6.0f, 3.0f, 3.0f};

    // --- Colour schemes: a level names one; the run's next time round takes the next -------------
    std::array<Palette, 6> palettes{{
        {"desert", {0.93f, 0.80f, 0.52f}, {0.55f, 0.78f, 0.42f}},
        {"coral", {0.98f, 0.72f, 0.62f}, {0.40f, 0.74f, 0.80f}},
        {"dusk", {0.80f, 0.66f, 0.86f}, {0.36f, 0.44f, 0.70f}},
        {"frost", {0.86f, 0.92f, 0.98f}, {0.52f, 0.70f, 0.62f}},
        {"ember", {0.90f, 0.58f, 0.40f}, {0.50f, 0.42f, 0.34f}},
        {"meadow", {0.96f, 0.88f, 0.60f}, {0.34f, 0.62f, 0.30f}},
    }};

    // --- Interface and feel -----------------------------------------------------------------------
    float windowFadeSeconds = 0.25f;
    float coverFadeSeconds = 0.5f;
    float joystickHideSeconds = 2.0f;
    float scoreWindowDelay = 0.5f;
    // Level map spots: one a shipped level.
    int mapSpots = 10;
    // Square HUD buttons along the top right, in reference pixels.
    float hudButtonSize = 120.0f;
    float hudButtonMargin = 24.0f;
    // From one HUD button's centre to the next: room for the captions under them side by side, larger
    // text included.
    float hudButtonPitch = 214.0f;
    float hudCaptionSize = 30.0f;

    // --- Sound ------------------------------------------------------------------------------------
    float globalVolume = 0.8f;
    int audioPoolSize = 4;

    // --- The character ----------------------------------------------------------------------------
    float playerDamping = 12.0f;
    float sphereRythm = 0.25f;
};

// The one table the world is built from.
const Tuning& tuning();
// The scheme of that name, or the first one.
int PaletteIndex(const std::string& name);

}  // namespace content
