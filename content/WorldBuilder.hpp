// The world the game runs in, as an editor would lay it out: the managers, the camera, the interface
// with its windows, the guidance line, the player and the fields. Tests and the executable build the
// same world through BuildWorld.
#pragma once
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/World.hpp"
#include "content/InterfaceKit.hpp"
#include "content/LevelFile.hpp"
#include "content/LevelRounds.hpp"

namespace content {

struct BuiltWorld {
    engine::Ref<engine::SceneObject> managers;
    engine::Ref<engine::SceneObject> camera;
    engine::Ref<engine::SceneObject> interface;
    engine::Ref<engine::SceneObject> guidanceLine;
    engine::Ref<engine::SceneObject> player;
    std::vector<engine::Ref<engine::SceneObject>> levels;
    engine::Ref<LevelRounds> rounds;
};

// Builds and spawns the whole world.
BuiltWorld BuildWorld(engine::World& world);
// The "+n" labels that rise from the nozzle as cells turn into money.
void BuildEarnedPopups(engine::World& world);

// Treasure kinds, one collection tile each.
constexpr int kTreasureKinds = 15;
// The model template of each treasure kind, in kind order.
const std::vector<engine::PrefabPtr>& TreasureModels();
// Suction spheres made up front (more are cloned when all are busy) and hose trigger volumes, one per
// whole unit of the longest hose.
constexpr int kSuctionSpheres = 12;
constexpr int kHoseTriggers = 61;
// Physics layers: sand cells meet only the suction and the hose trigger volumes.
constexpr int kSandLayer = 8;
constexpr int kPlayerLayer = 9;
constexpr int kSuctionLayer = 10;
constexpr int kHoseTriggerLayer = 11;
// Fields lie side by side along +z, this far apart.
constexpr float kFieldSpacing = 40.0f;

// One field's hose: a solver (its updater off until the hose is picked up) with the hose below it,
// pinned at the station and at a backpack lying beside it, `length` units long at first.
engine::SceneObject& MakeHose(engine::World& world, engine::SceneObject& field, glm::vec3 stationLocal,
                              float length = 3.0f);
// The level object of one field of a level, under its field level (its place in the level manager's
// roster); `repeat` counts the times the run came round again, each with dearer gates.
engine::PrefabPtr LevelPrefab(const LevelLayout& level, int field, int levelIndex, int repeat);
// A field of the run's first level under a given field level (the level's fields taken in turn).
engine::PrefabPtr LevelPrefab(int levelIndex);

}  // namespace content
