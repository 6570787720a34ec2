// What the end-to-end tests of the built world share: where things are, tapping interface buttons,
// and walking the player through a list of points with one finger.
#pragma once
#include <glm/glm.hpp>
#include <initializer_list>

#include "content/Tuning.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "tests/e2e/FingerWalker.hpp"
#include "tests/testkit/TestKit.hpp"

namespace e2e {

// A field-space point of field f on the ground, in world x and z.
inline glm::vec2 FieldPoint(int field, glm::vec2 local) {
    return {local.x, local.y + content::tuning().fieldSpacing * static_cast<float>(field)};
}
inline glm::vec2 FieldPoint(int field, glm::vec3 local) { return FieldPoint(field, glm::vec2(local.x, local.z)); }

inline glm::vec2 PlayerGround() {
    const glm::vec3 p = game::Player::instance->transform().worldPosition();
    return {p.x, p.z};
}

inline game::NextLevelSection* GateOf(int levelIndex) {
    game::Level* level = game::LevelManager::LevelAt(levelIndex);
    return level ? level->FindInChildren<game::NextLevelSection>(true) : nullptr;
}

// The cells of a level's sand not yet sucked away.
inline int CellsLeft(const game::Level& level) {
    int n = 0;
    auto* cells = level.FindInChildren<game::ColliderSpheres>(true);
    for (engine::Transform* c : cells->transform().children()) n += c->sceneObject().activeOwn() ? 1 : 0;
    return n;
}

// The middle of an interface element on the screen, in pixels.
inline glm::vec2 ScreenCentre(const engine::SceneObject& element) {
    const auto corners = engine::ResolveRect(element).Corners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) / 2.0f;
}

inline void TapElement(testkit::TestWorld& t, const engine::SceneObject& element) { t.Tap(3, ScreenCentre(element)); }

// Walks through the points in turn; answers whether every one was reached.
inline bool WalkPath(FingerWalker& walker, std::initializer_list<glm::vec2> points, float tolerance = 0.4f) {
    for (glm::vec2 p : points)
        if (!walker.WalkTo(p, tolerance)) return false;
    return true;
}

}  // namespace e2e
