// The level files: every shipped one loads, and a file that is wrong in any one value is refused with
// the file's name and the place of that value in it.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/LevelFile.hpp"
#include "content/Tuning.hpp"

namespace {

using nlohmann::json;

// The first shipped level as JSON, to be spoilt one value at a time.
json FirstLevel() {
    const content::EmbeddedFile& f = content::EmbeddedLevelFiles().front();
    // The bytes are taken with their size, so no closing zero is relied on. Each call parses
    // afresh, which lets a caller spoil its copy without touching the next one.
    return json::parse(std::string(reinterpret_cast<const char*>(f.bytes), f.size));
}

// Gives the parser the spoilt level under the name levels/04.json, though the contents are the
// first level's: the name in the message must come from the caller. A level that is accepted fails
// here as well as in the caller's comparison.
std::string Refusal(const json& level) {
    std::string error;
    EXPECT_FALSE(content::ParseLevel("levels/04.json", level.dump(), error).has_value()) << "accepted";
    return error;
}

TEST(LevelFileTest, EveryShippedFileLoadsAndTheRunHasTenLevels) {
    const auto& files = content::EmbeddedLevelFiles();
    ASSERT_EQ(files.size(), 10u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string error;
        auto level =
            content::ParseLevel(files[i].name,
                                std::string(reinterpret_cast<const char*>(files[i].bytes), files[i].size), error);
        ASSERT_TRUE(level.has_value()) << error;
        char name[64];
        // The order of the list is the order of play, and the names must follow it: index 0 is
        // levels/01.json and index 9 is levels/10.json.
        std::snprintf(name, sizeof name, "levels/%02zu.json", i + 1);
        EXPECT_EQ(level->file, name);
        EXPECT_FALSE(level->fields.empty());
    }
    EXPECT_EQ(content::ShippedLevels().size(), files.size());
}

TEST(LevelFileTest, TheFirstLevelKeepsTheGatePricesAndTreasuresItAlwaysHad) {
    const content::LevelLayout& first = content::ShippedLevels().front();
    ASSERT_EQ(first.fields.size(), 2u);
    // Each price stays within the gems of its own field, 14 of 17 and 18 of 21; the parser refuses
    // a gate that its field cannot pay.
    EXPECT_EQ(first.fields[0].gatePrice, 14);
    EXPECT_EQ(first.fields[1].gatePrice, 18);
    EXPECT_EQ(first.fields[0].GemCount(), 17);
    EXPECT_EQ(first.fields[1].GemCount(), 21);
    // One of each of the 15 treasure kinds, shared between the two fields.
    EXPECT_EQ(first.fields[0].treasures.size() + first.fields[1].treasures.size(), 15u);
    // The drawing is full: 40 rows of 40 characters, all sand.
    EXPECT_EQ(first.fields[0].CountOf(content::Ground::Sand), 1600);
}

TEST(LevelFileTest, ABadValueIsRefusedWithTheFileAndThePathOfTheValue) {
    struct Case {
        const char* what;
        // Changes one thing in a fresh copy of the first level, so the message can only be about
        // that change.
        std::function<void(json&)> spoil;
        const char* error;
    };
    // Messages are compared whole. Places in a path count from 0, but characters in a row count
    // from 1: 39 times 's' and then 'x' in sand[2] is reported as character 40. Several cases lean
    // on the first level's own values, such as the 17 gems of field 0 against a price of 40, so a
    // change to that level can break them.
    const Case cases[] = {
        {"a gem outside the field",
         [](json& l) {
             l["fields"][1]["gems"][3]["at"] = {30.0, 0.0};
         },
         "levels/04.json: fields[1].gems[3].at: outside the field"},
        {"a buried gem off the sand",
         [](json& l) {
             // Row 0 is the far edge of the sand, where z 9.9 lies. Emptying the row and moving
             // the gem there leaves it inside the field but with no sand over it.
             l["fields"][0]["sand"][0] = std::string(40, '.');
             l["fields"][0]["gems"][3]["at"] = {0.0, 9.9};
         },
         "levels/04.json: fields[0].gems[3].at: buried where there is no sand"},
        {"a character that is not ground", [](json& l) { l["fields"][0]["sand"][2] = std::string(39, 's') + "x"; },
         "levels/04.json: fields[0].sand[2]: character 40 'x' is none of s (sand), R (hard rock), . (empty)"},
        {"a row of its own length", [](json& l) { l["fields"][0]["sand"][5] = std::string(20, 's'); },
         "levels/04.json: fields[0].sand[5]: not as long as the first row"},
        {"too many rows", [](json& l) { l["fields"][0]["sand"].push_back(std::string(40, 's')); },
         "levels/04.json: fields[0].sand: more than 40 rows"},
        {"no sand at all", [](json& l) { l["fields"][0]["sand"] = json::array({std::string(40, '.')}); },
         "levels/04.json: fields[0].sand: no sand"},
        {"a gate the field's gems cannot pay", [](json& l) { l["fields"][0]["gate"]["price"] = 40; },
         "levels/04.json: fields[0].gate.price: 40 gems, but the field holds only 17"},
        {"a price that is not whole", [](json& l) { l["fields"][0]["gate"]["price"] = 1.5; },
         "levels/04.json: fields[0].gate.price: not a whole number"},
        {"a missing cell value", [](json& l) { l["fields"][1].erase("cellValue"); },
         "levels/04.json: fields[1].cellValue: missing"},
        {"a misspelt key", [](json& l) { l["fields"][0]["stationn"] = 1; },
         "levels/04.json: fields[0].stationn: unknown key"},
        {"a station out in the field",
         [](json& l) {
             l["fields"][0]["station"]["at"] = {16.0, 4.0};
         },
         "levels/04.json: fields[0].station.at: outside the hose station's area"},
        {"a sell point on the sand",
         [](json& l) {
             // The origin is the middle of the field, and the first level has sand there.
             l["fields"][0]["sellPoint"] = {0.0, 0.0};
         },
         "levels/04.json: fields[0].sellPoint: on the sand"},
        {"a hose too long", [](json& l) { l["fields"][0]["station"]["hose"] = 40; },
         "levels/04.json: fields[0].station.hose: outside 1 to 10"},
        {"a treasure kind twice", [](json& l) { l["fields"][1]["treasures"][0]["kind"] = "Bicycle"; },
         "levels/04.json: fields[1].treasures[0].kind: Bicycle is already in this level"},
        {"an unknown treasure", [](json& l) { l["fields"][0]["treasures"][0]["kind"] = "Kettle"; },
         "levels/04.json: fields[0].treasures[0].kind: 'Kettle' is none of Bicycle, Car, Football, Robot, Guitar, "
         "Megaphone, Newspaper, Ghost, Ring, Bow, Shield, Helmet, Book, Bone, Hat"},
        {"a treasure left out", [](json& l) { l["fields"][1]["treasures"].erase(0); },
         "levels/04.json: fields: no field holds the Ghost"},
        {"the finish area's treasures only in the last field",
         [](json& l) {
             // Field 0 is not the last field, so a treasure this far along z is refused as outside
             // it.
             l["fields"][0]["treasures"][0]["at"] = {6.0, 27.0};
         },
         "levels/04.json: fields[0].treasures[0].at: outside the field"},
        {"a fence that runs neither way",
         [](json& l) {
             // Both x and z change between the ends, so the fence would be slanted. The inner
             // braces, pairs that start with a string, become one JSON object in a list of one.
             l["fields"][0]["obstacles"] = json::array({{{"kind", "fence"}, {"at", {0, 0}}, {"to", {3, 3}}}});
         },
         "levels/04.json: fields[0].obstacles[0].to: a fence runs along x or along z"},
        {"a gem on a post",
         [](json& l) {
             // The post stands where gem 0 lies, and it is the gem that gets the blame, not the
             // obstacle.
             l["fields"][0]["obstacles"] = json::array({{{"kind", "post"}, {"at", {-14.5, -4.0}}}});
         },
         "levels/04.json: fields[0].gems[0].at: on an obstacle"},
        {"an unknown palette", [](json& l) { l["palette"] = "neon"; },
         "levels/04.json: palette: 'neon' is none of desert, coral, dusk, frost, ember, meadow"},
        {"an unknown tune", [](json& l) { l["music"] = 3; }, "levels/04.json: music: not a string"},
        {"no fields", [](json& l) { l["fields"] = json::array(); }, "levels/04.json: fields: not a list of 1 to 6 fields"},
        {"a finish on the gate line",
         [](json& l) {
             l["finish"]["at"] = {0.0, 16.0};
         },
         "levels/04.json: finish.at: outside the finish area"},
        {"a point of three numbers",
         [](json& l) {
             // A third number is an error and is not quietly dropped.
             l["finish"]["at"] = {0.0, 23.0, 1.0};
         },
         "levels/04.json: finish.at: not a point [x, z]"},
        {"not an object", [](json& l) { l = json::array(); }, "levels/04.json: the file: not an object"},
    };
    for (const Case& c : cases) {
        // The level is built anew for each case, so no earlier spoiling is left in it.
        json level = FirstLevel();
        c.spoil(level);
        EXPECT_EQ(Refusal(level), c.error) << c.what;
    }
}

TEST(LevelFileTest, TextThatIsNotJsonIsRefusedWithItsLineAndColumn) {
    std::string error;
    // Lines and columns count from 1: "oops" follows two spaces on the third line, hence column 3.
    EXPECT_FALSE(content::ParseLevel("levels/04.json", "{\n  \"name\": \"x\",\n  oops\n}", error).has_value());
    EXPECT_EQ(error, "levels/04.json: line 3, column 3: not JSON");
}

TEST(LevelFileTest, AFileOnDiskThatIsMissingOrAFolderIsRefusedByName) {
    std::string error;
    EXPECT_FALSE(content::LoadLevelFile("no/such/level.json", error).has_value());
    EXPECT_EQ(error, "no/such/level.json: cannot be read");
    // A folder exists, so it gets a message of its own, apart from the one for a missing file.
    EXPECT_FALSE(content::LoadLevelFile(".", error).has_value());
    EXPECT_EQ(error, ".: not a plain file of at most 1 MB");
}

// The drawing sits in the middle of the grid, its first row the far one: a small L reads as drawn.
TEST(LevelFileTest, ASmallDrawingSitsInTheMiddleOfTheGridWithItsFirstRowFar) {
    content::FieldLayout f;
    // Two rows of two characters: "sR" is the far row and "s." the near one.
    f.sand = {"sR", "s."};
    // The free cells are split evenly: with 40 cells a side, (40 - 2) / 2 = 19, so the drawing
    // fills cells 19 and 20 both ways.
    const int n = content::tuning().fieldCells, left = (n - 2) / 2, near = (n - 2) / 2;
    // The second index grows away from the near side, so near reads the last row, "s.", and near +
    // 1 the first, "sR".
    EXPECT_EQ(f.At(left, near), content::Ground::Sand);
    EXPECT_EQ(f.At(left + 1, near), content::Ground::Empty);
    EXPECT_EQ(f.At(left, near + 1), content::Ground::Sand);
    EXPECT_EQ(f.At(left + 1, near + 1), content::Ground::Rock);
    // Cells that the drawing does not reach read as empty ground.
    EXPECT_EQ(f.At(0, 0), content::Ground::Empty);
    // The rock is not counted as sand, so two of the four drawn cells remain.
    EXPECT_EQ(f.CountOf(content::Ground::Sand), 2);
    // The grid is centred on the origin and reaches half its width to each side.
    const float half = content::tuning().cellSize * static_cast<float>(n) / 2.0f;
    // A hair inside the corner, so rounding cannot push the point off the grid.
    EXPECT_EQ(f.CellAt({-half + 0.01f, -half + 0.01f}), glm::ivec2(0, 0));
    // A point past the edge has no cell; it is not moved to the nearest one.
    EXPECT_FALSE(f.CellAt({half + 0.5f, 0.0f}).has_value());
}

}  // namespace
