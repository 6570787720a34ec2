// Every authored number of the world in one table: layout, reaches, costs, prices, counts, positions
// and durations. The world builder reads nothing else; change the game's feel here.
//
// Positions are in a field's own space unless they say otherwise: x across, z along the way from
// the field's entrance (low z) to its gate (high z); the sand is centred on the origin.
#pragma once
#include <array>
#include <glm/glm.hpp>

namespace content {

// One treasure: the field it lies in and where. Off the path means behind the sell point, in a
// corner of the enclosure or beyond the field's far side, where only a player who looks finds it.
struct TreasurePlace {
    int field = 0;
    glm::vec3 position{0.0f};
};

// A colour scheme: each level of the world is played again with the next scheme.
struct Palette {
    const char* name;
    glm::vec3 sand;
    glm::vec3 ground;
};

struct Tuning {
    // --- The layout -------------------------------------------------------------------------------
    // Fields of one level, laid along +z this far apart.
    int fieldCount = 2;
    float fieldSpacing = 40.0f;
    // Each field's sand: fieldCells x fieldCells cells of cellSize units.
    int fieldCells = 40;
    float cellSize = 0.5f;
    glm::vec3 playerStart{0.0f, 0.0f, -20.0f};
    glm::vec3 hoseStation{6.0f, 0.0f, -12.0f};
    // The station's volume covers the sand and the sell point: leaving it drops the vacuum.
    glm::vec3 stationVolumeCentre{0.0f, 1.0f, -3.25f};
    glm::vec3 stationVolumeSize{26.0f, 4.0f, 27.5f};
    // A low border runs round the station's volume with one gap, in its near side beside the station:
    // the hose is picked up and dropped there, never at the far end of the volume, where the short
    // hose of the first levels would hold the character on its leash far from the station.
    float pitGapWidth = 5.0f;
    float pitBorderHeight = 0.6f;
    // Within the first reach of the station, so the first claim needs no stretching.
    glm::vec3 sellPoint{2.0f, 0.0f, -13.0f};
    glm::vec3 firstStack{0.0f, 0.0f, -1.5f};
    float stackSeparation = 1.5f;
    glm::vec3 upgradeArea{-1.0f, 0.0f, -15.0f};
    float upgradeAreaSize = 3.0f;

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
    // Gems to pay at each field's gate in the first level; each later level adds priceGrowth.
    std::array<int, 2> gatePrice{14, 18};
    int gatePriceGrowth = 4;

    // --- Gems -------------------------------------------------------------------------------------
    // A few lie in plain sight beside the sand on the way to the gate; the rest are buried under the
    // sand, each marked by a glint, and fly to the player once the cell above them is dug. The
    // buried ones are ordered from the station outwards: the first ones are within the first hose
    // reach, the last ones need two hose-length upgrades. A field holds its gate's price plus
    // gemSpare; later levels bury the extra gems their dearer gates need near the station.
    int plainGems = 3;
    glm::vec3 plainGemsStart{-14.5f, 0.5f, -4.0f};
    float plainGemsStep = 3.0f;
    // Buried gem k lies buriedFirstRadius + k * buriedRadiusStep from the station, turned
    // k * buriedAngleStep degrees within a buriedArc-degree fan about buriedFanCentre, kept on the sand.
    float buriedFirstRadius = 4.0f;
    float buriedRadiusStep = 0.8f;
    float buriedAngleStep = 37.0f;
    float buriedArc = 120.0f;
    // The fan's middle: from the station towards the middle of the sand.
    float buriedFanCentre = -27.0f;
    int gemSpare = 3;

    // --- The economy ------------------------------------------------------------------------------
    // A cell is worth cellValue in the first field; each later field of the world adds one.
    int cellValue = 1;
    // Hose reach of the first and the last length level (the levels between are filled in evenly);
    // suction scale and burst count of the same rows.
    float firstReach = 10.0f;
    float lastReach = 55.0f;
    int firstBurst = 10;
    int lastBurst = 30;
    // The price of each upgrade level, the same for length and strength.
    std::array<int, 10> upgradeCosts{0, 30, 80, 150, 250, 400, 580, 800, 1100, 1500};

    // --- Treasures --------------------------------------------------------------------------------
    // One of each of the fifteen kinds, in kind order.
    std::array<TreasurePlace, 15> treasures{{
        {0, {16.0f, 0.5f, 4.0f}},     // Bicycle: beside the sand, in plain sight
        {0, {-16.0f, 0.5f, 10.0f}},   // Car: by the gems
        {0, {-18.0f, 0.5f, -22.0f}},  // Football: behind the start, in the corner
        {0, {7.0f, 0.5f, -20.0f}},    // Robot: behind the sell point
        {0, {18.5f, 0.5f, 14.0f}},    // Guitar: far corner by the gate
        {0, {2.0f, 0.5f, -5.0f}},     // Megaphone: on the sand, within the first reach
        {0, {-16.0f, 0.5f, -14.0f}},  // Newspaper: down the left side
        {1, {16.0f, 0.5f, 4.0f}},     // Ghost
        {1, {-16.0f, 0.5f, 10.0f}},   // Ring
        {1, {18.5f, 0.5f, -22.5f}},   // Bow: the entrance's corner
        {1, {-18.5f, 0.5f, 14.0f}},   // Shield: far corner by the gate
        {1, {1.0f, 0.5f, -6.0f}},     // Helmet: on the sand, within the first reach
        {1, {14.0f, 0.5f, -16.0f}},   // Book: behind the station
        {1, {6.0f, 0.5f, 27.0f}},     // Bone: in the finish area, behind the pad
        {1, {-6.0f, 0.5f, 27.0f}},    // Hat: in the finish area, behind the pad
    }};

    // --- The finish -------------------------------------------------------------------------------
    // Beyond the last field's gate: an enclosed area with the finish pad in its middle.
    float finishDepth = 14.0f;
    glm::vec3 finishPad{0.0f, 0.0f, 23.0f};
    glm::vec3 finishPadSize{6.0f, 3.0f, 3.0f};

    // --- Colour schemes, one per level, repeating ------------------------------------------------
    std::array<Palette, 4> palettes{{
        {"desert", {0.93f, 0.80f, 0.52f}, {0.55f, 0.78f, 0.42f}},
        {"coral", {0.98f, 0.72f, 0.62f}, {0.40f, 0.74f, 0.80f}},
        {"dusk", {0.80f, 0.66f, 0.86f}, {0.36f, 0.44f, 0.70f}},
        {"frost", {0.86f, 0.92f, 0.98f}, {0.52f, 0.70f, 0.62f}},
    }};

    // --- Interface and feel -----------------------------------------------------------------------
    float windowFadeSeconds = 0.25f;
    float coverFadeSeconds = 0.5f;
    float joystickHideSeconds = 2.0f;
    float scoreWindowDelay = 0.5f;
    // Level map spots: two levels of fields each.
    int mapSpots = 8;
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

// The gems a field holds and its gate's price on the given round (0 for the first time through).
int GatePrice(int field, int round);
int GemsInField(int field, int round);
// Where buried gem k lies, in its field's space.
glm::vec3 BuriedGemPosition(int k);

}  // namespace content
