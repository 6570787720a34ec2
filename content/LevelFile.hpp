// A level as its file says it: the fields in order, each with its sand drawn as rows of characters,
// its station, sell point, upgrade area, gems, treasures, obstacles and gate, then the finish, the
// colour scheme and the music. docs/levels.md describes every key.
//
// Points are a field's ground (x, z): x across, +x to the right as the camera looks; z along the way
// from the field's entrance (low z) to its gate (high z); the sand's middle is (0, 0).
#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace content {

// What one character of a sand row stands for.
enum class Ground : char { Empty = '.', Sand = 's', Rock = 'R' };

struct Obstacle {
    enum class Kind { Post, Rock, Fence };
    Kind kind = Kind::Post;
    // A post and a rock: the middle and the footprint; a fence: from one end to the other.
    glm::vec2 at{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 to{0.0f};
};

struct GemPlace {
    glm::vec2 at{0.0f};
    bool buried = false;
};

struct TreasurePlace {
    int kind = 0;
    glm::vec2 at{0.0f};
    bool buried = false;
};

struct FieldLayout {
    // The sand's rows as written: the first row is the far side (towards the gate), the first column the
    // left. Every row has the same length, at most the readback's width.
    std::vector<std::string> sand;
    int cellValue = 1;
    glm::vec2 station{0.0f};
    // The hose's length when it is first picked up, in units.
    float hoseLength = 3.0f;
    glm::vec2 sellPoint{0.0f};
    glm::vec2 upgradeArea{0.0f};
    std::vector<GemPlace> gems;
    std::vector<TreasurePlace> treasures;
    std::vector<Obstacle> obstacles;
    int gatePrice = 0;

    int columns() const { return sand.empty() ? 0 : static_cast<int>(sand.front().size()); }
    int rows() const { return static_cast<int>(sand.size()); }
    // The character at a cell of the readback's grid (column j from the left, row i from the near side),
    // Empty outside the drawn rows: the drawing sits in the middle of the grid.
    Ground At(int j, int i) const;
    // The grid cell under a field point, if the point lies on the grid.
    std::optional<glm::ivec2> CellAt(glm::vec2 p) const;
    int CountOf(Ground g) const;
    int GemCount() const { return static_cast<int>(gems.size()); }
};

struct LevelLayout {
    // Where it came from, as error messages name it ("levels/04.json").
    std::string file;
    std::string name;
    // One of the tuning table's colour schemes, and one of the sound bank's tunes.
    std::string palette;
    std::string music;
    std::vector<FieldLayout> fields;
    // The pad beyond the last gate, in the last field's space.
    glm::vec2 finish{0.0f};
};

// Reads and checks a level file's text. Refused with "FILE: PATH: what is wrong" in `error`, PATH the
// place of the bad value inside the file (fields[1].gems[3].at), and nothing returned.
std::optional<LevelLayout> ParseLevel(const std::string& file, const std::string& text, std::string& error);
// The same from a file on disk (at most 1 MB), named as given.
std::optional<LevelLayout> LoadLevelFile(const std::string& path, std::string& error);

// The levels the game ships, in play order, read from the copies built into the program. A shipped
// file that does not load is a build fault: the tests load every one.
const std::vector<LevelLayout>& ShippedLevels();
// The texts built into the program, by name ("levels/01.json"), in play order.
struct EmbeddedFile {
    const char* name;
    const unsigned char* bytes;
    unsigned long size;
};
const std::vector<EmbeddedFile>& EmbeddedLevelFiles();

// The names of the treasure kinds, in kind order, as level files write them.
const std::vector<std::string>& TreasureKindNames();
// The tunes a level may name.
const std::vector<std::string>& MusicNames();

}  // namespace content
