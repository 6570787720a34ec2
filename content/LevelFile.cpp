/*
 * Turns the JSON text of a level into a LevelLayout, or into one line saying which file is wrong,
 * where in it and why. LoadLevelFile takes the text from disk and ShippedLevels from the embedded
 * files, and both go through ParseLevel. That parses the JSON and hands it to Read, which walks
 * down through the fields and checks each value as it takes it. The first bad value is thrown as a
 * Refusal and becomes the error text in ParseLevel. Within a field the sand and the obstacles are
 * read first, because the places read after them are checked against both.
 */
#include "content/LevelFile.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "content/Tuning.hpp"

namespace content {

using nlohmann::json;

namespace {

// Thrown inside the reader only, caught at its top: the first bad value ends the reading.
struct Refusal {
    // The place in the JSON, such as fields[0].gems[2].at, or empty for the root object.
    std::string path;
    std::string what;
};

// It does not return, so code after a check may rely on what was checked, as Need does when it
// dereferences its iterator.
[[noreturn]] void Refuse(const std::string& path, const std::string& what) { throw Refusal{path, what}; }

// At the root there is no leading dot: an empty path with "name" gives "name", while "fields[0]"
// with "gate" gives "fields[0].gate".
std::string Key(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// An object holding only the keys named; a key the game does not know is a typo to be told about.
const json& Object(const json& v, const std::string& path, std::initializer_list<const char*> keys) {
    // Missing keys are not noticed here; Need reports those when the value is asked for. The same
    // object is returned so that a call can wrap the lookup.
    if (!v.is_object()) Refuse(path, "not an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
            Refuse(Key(path, key.c_str()), "unknown key");
    }
    return v;
}

// The result refers into the parsed document, so it is valid only as long as the root is.
const json& Need(const json& object, const std::string& path, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) Refuse(Key(path, key), "missing");
    return *it;
}

float Number(const json& v, const std::string& path, float lo, float hi) {
    if (!v.is_number()) Refuse(path, "not a number");
    const double d = v.get<double>();
    // Both limits are allowed values. The finite test is needed because a NaN would pass both
    // comparisons, and the range is checked as a double, before the value is narrowed.
    if (!std::isfinite(d) || d < lo || d > hi) {
        std::ostringstream s;
        s << "outside " << lo << " to " << hi;
        Refuse(path, s.str());
    }
    return static_cast<float>(d);
}

int Whole(const json& v, const std::string& path, int lo, int hi) {
    // A number written as 3.0 is refused too, since JSON reads it as a floating one.
    if (!v.is_number_integer()) Refuse(path, "not a whole number");
    // Compared in the wide type first: 4294967297 cast straight to a 32-bit int would turn into 1
    // and pass.
    const long long n = v.get<long long>();
    if (n < lo || n > hi) Refuse(path, "outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(n);
}

bool Flag(const json& object, const std::string& path, const char* key) {
    auto it = object.find(key);
    // A missing key means false, but a key that is present must hold a real boolean, so 1 or
    // "true" is refused.
    if (it == object.end()) return false;
    if (!it->is_boolean()) Refuse(Key(path, key), "not true or false");
    return it->get<bool>();
}

std::string Word(const json& v, const std::string& path, const std::vector<std::string>& allowed) {
    if (!v.is_string()) Refuse(path, "not a string");
    const std::string s = v.get<std::string>();
    // An empty list of allowed words means free text, as for the level's name; it only has to be
    // non-empty.
    if (allowed.empty()) {
        if (s.empty()) Refuse(path, "empty");
        return s;
    }
    if (std::find(allowed.begin(), allowed.end(), s) == allowed.end()) {
        std::string list;
        for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
        Refuse(path, "'" + s + "' is none of " + list);
    }
    return s;
}

// A ground point, [x, z], anywhere a field could hold it.
glm::vec2 Point(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 2) Refuse(path, "not a point [x, z]");
    // A coarse limit only. The callers check the point against the area it belongs in. From here
    // on the y of such a point is the world's z.
    const float far = 4.0f * tuning().fieldSpacing;
    return {Number(v[0], Index(path, 0), -far, far), Number(v[1], Index(path, 1), -far, far)};
}

// The ground a field's fences close in, a margin inside them.
bool InsideEnclosure(glm::vec2 p, float margin) {
    const Tuning& t = tuning();
    // The margin shrinks the area on all four sides, and a point exactly on the shrunken edge
    // still counts as inside.
    return std::abs(p.x) <= t.fenceHalfWidth - margin && p.y >= t.fenceSouth + margin && p.y <= t.fenceNorth - margin;
}

bool InsideFinishArea(glm::vec2 p, float margin) {
    const Tuning& t = tuning();
    // The strip starts at the field's north fence and runs finishDepth beyond it.
    return std::abs(p.x) <= t.finishHalfWidth - margin && p.y >= t.fenceNorth + margin &&
           p.y <= t.fenceNorth + t.finishDepth - margin;
}

bool InsideStationVolume(glm::vec2 p, float margin) {
    const Tuning& t = tuning();
    const glm::vec2 c{t.stationVolumeCentre.x, t.stationVolumeCentre.z};
    // Half the volume's footprint less the margin. A margin larger than that half makes it
    // negative, and then no point is inside.
    const glm::vec2 h = glm::vec2(t.stationVolumeSize.x, t.stationVolumeSize.z) / 2.0f - glm::vec2(margin);
    return std::abs(p.x - c.x) <= h.x && std::abs(p.y - c.y) <= h.y;
}

// True on a hard rock cell or within half a unit of an obstacle's rectangle. A post 0.6 wide at x
// = 2 covers 1.7 to 2.3 and so keeps 1.2 to 2.8 clear. It sees only obstacles already in the
// layout, so these must be read before the gems and treasures.
bool OnObstacle(const FieldLayout& f, glm::vec2 p) {
    const std::optional<glm::ivec2> cell = f.CellAt(p);
    if (cell && f.At(cell->x, cell->y) == Ground::Rock) return true;
    for (const Obstacle& o : f.obstacles) {
        glm::vec2 lo, hi;
        if (o.kind == Obstacle::Kind::Fence) {
            // The ends may be given in either order, so the lower and upper corners are sorted out
            // here. Half the thickness is added at the ends as well as along the sides.
            lo = glm::min(o.at, o.to) - glm::vec2(tuning().fenceThickness / 2.0f);
            hi = glm::max(o.at, o.to) + glm::vec2(tuning().fenceThickness / 2.0f);
        } else {
            lo = o.at - o.size / 2.0f;
            hi = o.at + o.size / 2.0f;
        }
        if (p.x >= lo.x - 0.5f && p.x <= hi.x + 0.5f && p.y >= lo.y - 0.5f && p.y <= hi.y + 0.5f) return true;
    }
    return false;
}

bool OnGrid(const FieldLayout& f, glm::vec2 p, float margin) {
    // Here the margin widens the square, unlike in the Inside functions, where it shrinks the
    // area. The grid has the same size and centre whatever the layout holds.
    const float half = tuning().cellSize * static_cast<float>(tuning().fieldCells) / 2.0f + margin;
    (void)f;
    return std::abs(p.x) <= half && std::abs(p.y) <= half;
}

std::vector<std::string> PaletteNames() {
    std::vector<std::string> out;
    // Taken from the tuning, so a palette added there is accepted in level files with no change
    // here.
    for (const Palette& p : tuning().palettes) out.emplace_back(p.name);
    return out;
}

void ReadSand(const json& v, const std::string& path, FieldLayout& f) {
    const int most = tuning().fieldCells;
    if (!v.is_array() || v.empty()) Refuse(path, "not a list of rows");
    if (static_cast<int>(v.size()) > most) Refuse(path, "more than " + std::to_string(most) + " rows");
    for (std::size_t r = 0; r < v.size(); ++r) {
        const std::string rp = Index(path, r);
        if (!v[r].is_string()) Refuse(rp, "not a row of characters");
        const std::string row = v[r].get<std::string>();
        if (row.empty() || static_cast<int>(row.size()) > most)
            Refuse(rp, "a row of 1 to " + std::to_string(most) + " characters");
        // Equal lengths make the drawing a rectangle, which At relies on when it indexes a row by
        // column. The first row is already stored by the time this compares with it.
        if (r > 0 && row.size() != f.sand.front().size()) Refuse(rp, "not as long as the first row");
        for (std::size_t c = 0; c < row.size(); ++c)
            if (row[c] != '.' && row[c] != 's' && row[c] != 'R')
                Refuse(rp, std::string("character ") + std::to_string(c + 1) + " '" + row[c] +
                               "' is none of s (sand), R (hard rock), . (empty)");
        // The characters are kept as they are, because they are the values of Ground: At and
        // CountOf cast between the two.
        f.sand.push_back(row);
    }
    if (f.CountOf(Ground::Sand) == 0) Refuse(path, "no sand");
}

void ReadObstacle(const json& v, const std::string& path, FieldLayout& f) {
    Object(v, path, {"kind", "at", "size", "to"});
    Obstacle o;
    const std::string kind = Word(Need(v, path, "kind"), Key(path, "kind"), {"post", "rock", "fence"});
    o.kind = kind == "post" ? Obstacle::Kind::Post : kind == "rock" ? Obstacle::Kind::Rock : Obstacle::Kind::Fence;
    o.at = Point(Need(v, path, "at"), Key(path, "at"));
    if (!InsideEnclosure(o.at, 0.0f)) Refuse(Key(path, "at"), "outside the field");
    if (o.kind == Obstacle::Kind::Fence) {
        o.to = Point(Need(v, path, "to"), Key(path, "to"));
        if (!InsideEnclosure(o.to, 0.0f)) Refuse(Key(path, "to"), "outside the field");
        // OnObstacle treats a fence as an upright rectangle between its ends, so a slanting one
        // would block far more ground than it covers.
        if (o.to.x != o.at.x && o.to.y != o.at.y) Refuse(Key(path, "to"), "a fence runs along x or along z");
    } else {
        // The sides of a square post or rock when the file gives no size of its own.
        const float side = o.kind == Obstacle::Kind::Post ? 0.6f : 2.0f;
        o.size = glm::vec2(side);
        if (auto it = v.find("size"); it != v.end()) {
            const std::string sp = Key(path, "size");
            if (!it->is_array() || it->size() != 2) Refuse(sp, "not a size [across, along]");
            o.size = {Number((*it)[0], Index(sp, 0), 0.2f, 20.0f), Number((*it)[1], Index(sp, 1), 0.2f, 20.0f)};
        }
    }
    f.obstacles.push_back(o);
}

// A place for the station, the sell point or the upgrade area: inside the station's volume, off the sand.
glm::vec2 StationPart(const json& v, const std::string& path, const FieldLayout& f) {
    const glm::vec2 p = Point(v, path);
    if (!InsideStationVolume(p, 1.0f)) Refuse(path, "outside the hose station's area");
    // A point off the grid has no cell and is accepted; on the grid the cell must be empty, so
    // hard rock is refused as well as sand.
    if (const auto cell = f.CellAt(p); cell && f.At(cell->x, cell->y) != Ground::Empty) Refuse(path, "on the sand");
    return p;
}

// The last flag allows treasures in the finish area. The set of kinds is shared by all fields of
// the level and grows with each treasure read.
FieldLayout ReadField(const json& v, const std::string& path, bool last, std::set<int>& kinds) {
    Object(v, path,
           {"sand", "cellValue", "station", "sellPoint", "upgradeArea", "gems", "treasures", "obstacles", "gate"});
    FieldLayout f;
    ReadSand(Need(v, path, "sand"), Key(path, "sand"), f);
    f.cellValue = Whole(Need(v, path, "cellValue"), Key(path, "cellValue"), 1, 1000);
    if (auto it = v.find("obstacles"); it != v.end()) {
        const std::string op = Key(path, "obstacles");
        if (!it->is_array()) Refuse(op, "not a list");
        for (std::size_t i = 0; i < it->size(); ++i) ReadObstacle((*it)[i], Index(op, i), f);
    }

    const std::string sp = Key(path, "station");
    const json& station = Object(Need(v, path, "station"), sp, {"at", "hose"});
    f.station = StationPart(Need(station, sp, "at"), Key(sp, "at"), f);
    // Its border's gap lies beside the station on the near side: a station further in would leave the
    // gap where the sand is.
    const float nearEdge = tuning().stationVolumeCentre.z - tuning().stationVolumeSize.z / 2.0f;
    // StationPart has already kept the station 1 unit inside the volume, so what remains is 1 to 7
    // units from the near edge.
    if (f.station.y > nearEdge + 7.0f)
        Refuse(Key(sp, "at"), "more than 7 units from the near side of the station's area");
    // Without this key the layout keeps its default hose length.
    if (auto it = station.find("hose"); it != station.end()) f.hoseLength = Number(*it, Key(sp, "hose"), 1.0f, 10.0f);
    f.sellPoint = StationPart(Need(v, path, "sellPoint"), Key(path, "sellPoint"), f);
    f.upgradeArea = StationPart(Need(v, path, "upgradeArea"), Key(path, "upgradeArea"), f);

    const std::string gp = Key(path, "gems");
    const json& gems = Need(v, path, "gems");
    if (!gems.is_array()) Refuse(gp, "not a list");
    for (std::size_t i = 0; i < gems.size(); ++i) {
        const std::string ip = Index(gp, i);
        Object(gems[i], ip, {"at", "buried"});
        GemPlace g;
        g.at = Point(Need(gems[i], ip, "at"), Key(ip, "at"));
        g.buried = Flag(gems[i], ip, "buried");
        if (!InsideEnclosure(g.at, 0.8f)) Refuse(Key(ip, "at"), "outside the field");
        // There is no cell outside the grid, so the test below looks at that before it reads the
        // ground. A gem that is not buried needs no sand under it.
        const auto cell = f.CellAt(g.at);
        if (g.buried && (!cell || f.At(cell->x, cell->y) != Ground::Sand))
            Refuse(Key(ip, "at"), "buried where there is no sand");
        if (OnObstacle(f, g.at)) Refuse(Key(ip, "at"), "on an obstacle");
        f.gems.push_back(g);
    }

    const std::string tp = Key(path, "treasures");
    if (auto it = v.find("treasures"); it != v.end()) {
        if (!it->is_array()) Refuse(tp, "not a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string ip = Index(tp, i);
            const json& item = (*it)[i];
            Object(item, ip, {"kind", "at", "buried"});
            TreasurePlace s;
            const std::string kind = Word(Need(item, ip, "kind"), Key(ip, "kind"), TreasureKindNames());
            const auto& names = TreasureKindNames();
            // Word has accepted the name, so the search finds it and its position becomes the
            // kind's number: "Robot" gives 3.
            s.kind = static_cast<int>(std::find(names.begin(), names.end(), kind) - names.begin());
            // The insertion fails if this field or an earlier one already holds the kind.
            if (!kinds.insert(s.kind).second) Refuse(Key(ip, "kind"), kind + " is already in this level");
            s.at = Point(Need(item, ip, "at"), Key(ip, "at"));
            s.buried = Flag(item, ip, "buried");
            // The one exception to staying inside the fences: in the last field, a treasure that
            // is not buried may lie in the finish area.
            if (!InsideEnclosure(s.at, 0.8f) && !(last && !s.buried && InsideFinishArea(s.at, 0.8f)))
                Refuse(Key(ip, "at"), "outside the field");
            const auto cell = f.CellAt(s.at);
            if (s.buried && (!cell || f.At(cell->x, cell->y) != Ground::Sand))
                Refuse(Key(ip, "at"), "buried where there is no sand");
            if (OnObstacle(f, s.at)) Refuse(Key(ip, "at"), "on an obstacle");
            f.treasures.push_back(s);
        }
    }

    const std::string gatePath = Key(path, "gate");
    const json& gate = Object(Need(v, path, "gate"), gatePath, {"price"});
    f.gatePrice = Whole(Need(gate, gatePath, "price"), Key(gatePath, "price"), 1, 100000);
    // Keeps the gate payable from its own field, without gems carried over from another. It comes
    // after the gems are read because the count is taken from the filled layout.
    if (f.GemCount() < f.gatePrice)
        Refuse(Key(gatePath, "price"),
               std::to_string(f.gatePrice) + " gems, but the field holds only " + std::to_string(f.GemCount()));
    return f;
}

LevelLayout Read(const std::string& file, const json& root) {
    Object(root, "", {"name", "palette", "music", "fields", "finish"});
    LevelLayout level;
    level.file = file;
    level.name = Word(Need(root, "", "name"), "name", {});
    level.palette = Word(Need(root, "", "palette"), "palette", PaletteNames());
    level.music = Word(Need(root, "", "music"), "music", MusicNames());
    const json& fields = Need(root, "", "fields");
    if (!fields.is_array() || fields.empty() || fields.size() > 6) Refuse("fields", "not a list of 1 to 6 fields");
    // Lives across all the fields, so that a kind counts once for the whole level.
    std::set<int> kinds;
    for (std::size_t i = 0; i < fields.size(); ++i)
        level.fields.push_back(ReadField(fields[i], Index("fields", i), i + 1 == fields.size(), kinds));
    // Repeats were refused on reading, so equal sizes mean that each kind is there exactly once.
    // Otherwise the loop names the first one missing.
    if (kinds.size() != TreasureKindNames().size()) {
        for (std::size_t k = 0; k < TreasureKindNames().size(); ++k)
            if (!kinds.count(static_cast<int>(k))) Refuse("fields", "no field holds the " + TreasureKindNames()[k]);
    }
    const json& finish = Object(Need(root, "", "finish"), "finish", {"at"});
    level.finish = Point(Need(finish, "finish", "at"), "finish.at");
    // Half the pad's width as the margin keeps its sides within the area, not only its middle.
    if (!InsideFinishArea(level.finish, tuning().finishPadSize.x / 2.0f))
        Refuse("finish.at", "outside the finish area");
    return level;
}

// Only to find where a text stops being JSON: every event is accepted, the first error is kept.
struct ErrorFinder : nlohmann::json_sax<json> {
    // The number of bytes read when the parser gave up, counting the offending one.
    std::size_t at = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        at = position;
        // Stops the parser at this first error.
        return false;
    }
};

// "line L, column C" of the first byte that is not JSON.
std::string WhereNotJson(const std::string& text) {
    ErrorFinder finder;
    // A second pass over the text, made only once the ordinary parse has failed, since that one
    // does not say where.
    json::sax_parse(text, &finder);
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < finder.at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// Takes a grid cell, j across and i from the near side, and finds its character in the drawing.
Ground FieldLayout::At(int j, int i) const {
    const int n = tuning().fieldCells;
    // The drawing in the middle of the grid, its first row the far one.
    const int left = (n - columns()) / 2, near = (n - rows()) / 2;
    // On a grid of 10, a drawing 4 wide and 3 high has left = 3 and near = 3. Cell (3, 3) is then
    // the first character of the last row, and i = 5 reaches row 0. Cells around the drawing are
    // empty ground.
    const int c = j - left, r = rows() - 1 - (i - near);
    if (c < 0 || c >= columns() || r < 0 || r >= rows()) return Ground::Empty;
    return static_cast<Ground>(sand[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
}

std::optional<glm::ivec2> FieldLayout::CellAt(glm::vec2 p) const {
    const Tuning& t = tuning();
    const float half = t.cellSize * static_cast<float>(t.fieldCells) / 2.0f;
    if (!OnGrid(*this, p, 0.0f)) return std::nullopt;
    // The clamp is for the far edge, which OnGrid still accepts: with 10 cells of size 1, x = 5
    // would give cell 10 and becomes 9.
    const int j = std::clamp(static_cast<int>((p.x + half) / t.cellSize), 0, t.fieldCells - 1);
    const int i = std::clamp(static_cast<int>((p.y + half) / t.cellSize), 0, t.fieldCells - 1);
    return glm::ivec2(j, i);
}

int FieldLayout::CountOf(Ground g) const {
    int n = 0;
    // Counts the drawing only, so the empty cells around it on the grid are not included.
    for (const std::string& row : sand) n += static_cast<int>(std::count(row.begin(), row.end(), static_cast<char>(g)));
    return n;
}

// The error is written only on failure; on success the caller's string is left as it was. The file
// name serves only for messages and the layout's own record.
std::optional<LevelLayout> ParseLevel(const std::string& file, const std::string& text, std::string& error) {
    // Read without exceptions (the phone build does not catch them); the reader's own refusals are
    // thrown only for a file that is wrong, which the tests keep out of the shipped ones.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = file + ": " + WhereNotJson(text) + ": not JSON";
        return std::nullopt;
    }
    try {
        return Read(file, root);
    } catch (const Refusal& r) {
        // Gives, for example, "a.json: fields[0].gate.price: missing".
        error = file + ": " + (r.path.empty() ? std::string("the file") : r.path) + ": " + r.what;
        return std::nullopt;
    }
}

std::optional<LevelLayout> LoadLevelFile(const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // Checked before opening, so a folder or a pipe is never read and a large file is not loaded
    // first. Exactly 1048576 bytes still passes.
    if (!S_ISREG(st.st_mode) || st.st_size > (1 << 20)) {
        error = path + ": not a plain file of at most 1 MB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that stat could see but that could not be opened, for instance for lack of
    // permission. An empty file gets past this and is refused by ParseLevel as not being JSON.
    if (!in && !in.eof()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return ParseLevel(path, text.str(), error);
}

const std::vector<LevelLayout>& ShippedLevels() {
    // Parsed once, on the first call, and kept for the rest of the run, so references to the list
    // and its levels stay valid.
    static const std::vector<LevelLayout> levels = [] {
        std::vector<LevelLayout> out;
        for (const EmbeddedFile& f : EmbeddedLevelFiles()) {
            std::string error;
            auto level = ParseLevel(f.name, std::string(reinterpret_cast<const char*>(f.bytes), f.size), error);
            // The tests load every shipped file, so a bad one never gets this far.
            if (!level) throw std::runtime_error(error);
            out.push_back(std::move(*level));
        }
        return out;
    }();
    return levels;
}

const std::vector<std::string>& TreasureKindNames() {
    // The position in this list is the kind's number, and the collection window's titles and icon
    // sprites go by the same order. Read demands every kind in every level, so a name added here
    // makes each existing level file fail until it holds one.
    static const std::vector<std::string> names = {"Bicycle",   "Car",       "Football", "Robot", "Guitar",
                                                   "Megaphone", "Newspaper", "Ghost",    "Ring",  "Bow",
                                                   "Shield",    "Helmet",    "Book",     "Bone",  "Hat"};
    return names;
}

const std::vector<std::string>& MusicNames() {
    // The words a level file may give for its music; others are refused with this list in the
    // message.
    static const std::vector<std::string> names = {"calm", "bright", "deep"};
    return names;
}

}  // namespace content
