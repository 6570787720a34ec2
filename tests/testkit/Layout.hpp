// The layout the tests play, read from the level files the game ships: the first level unless a test
// names another. Tests take places from here rather than writing numbers of their own.
#pragma once
#include <glm/glm.hpp>

#include "content/LevelFile.hpp"

namespace testkit {

inline const content::LevelLayout& ShippedLevel(int level = 0) {
    return content::ShippedLevels().at(static_cast<std::size_t>(level));
}
inline const content::FieldLayout& ShippedField(int field, int level = 0) {
    return ShippedLevel(level).fields.at(static_cast<std::size_t>(field));
}
// A field point on the ground as a position.
inline glm::vec3 OnGround(glm::vec2 p) { return {p.x, 0.0f, p.y}; }
// Where treasure `kind` lies in a level: its field and its place.
struct TreasureAt {
    int field = -1;
    glm::vec2 at{0.0f};
};
inline TreasureAt TreasureIn(int kind, int level = 0) {
    const content::LevelLayout& l = ShippedLevel(level);
    for (std::size_t f = 0; f < l.fields.size(); ++f)
        for (const content::TreasurePlace& t : l.fields[f].treasures)
            if (t.kind == kind) return {static_cast<int>(f), t.at};
    return {};
}

}  // namespace testkit
