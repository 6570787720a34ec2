// Prefabs: named factories that build a fresh object tree and set its fields, as an editor's object
// templates would. World::Clone runs one and spawns the result.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;
class World;

struct Prefab {
    std::string name;
    // Builds the tree (unspawned) and answers its root.
    std::function<SceneObject&(World&)> build;
};

using PrefabPtr = std::shared_ptr<const Prefab>;

inline PrefabPtr MakePrefab(std::string name, std::function<SceneObject&(World&)> build) {
    return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

}  // namespace engine
