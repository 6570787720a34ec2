// The level roster: the level objects in field order, the current level index with its clamp, and
// the operations that clone a level, place the player at its start and load a level behind the fade.
#pragma once
#include <vector>

#include "engine/core/Component.hpp"

namespace game {

class Level;

class LevelManager : public engine::Component {
public:
    static LevelManager* instance;

    // Entry i is the level of field level i; the source of the clone operations.
    std::vector<engine::Ref<engine::SceneObject>> levels;
    // The instances the queries index.
    std::vector<engine::Ref<engine::SceneObject>> levelsInstantiated;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnRemoved() override;

    static int noLevels();
    static int CurrentLevel() { return currentLevel; }
    // Clamped from above by the number of levels (10000 without a manager); no lower clamp. Runs
    // InitLevel on the instance at the new index when there is one.
    static void SetCurrentLevel(int value);
    static Level* CurrentActiveLevel();
    static Level* currentLevelInstance();
    static Level* GetLevel(int index);
    // The Level of entry i of `levels`, or none.
    static Level* LevelAt(int index);

    static void LoadLevelInstantly(int level);
    static void LoadCurrentLevelInstantly();
    static void LoadLevelInstantlyAndPlacePlayer(int level);
    static void LoadLevel(int level);
    static void LoadCurrentLevel();
    static void RestartLevel();
    static void CreateAllLevels();
    void InitializeAllLevels();
    static void ActivateCorrectLevels(float levelIntermediate);

    static constexpr int kUnboundedLevel = 10000;

private:
    static int currentLevel;
    // The entry of `levels` a load operation uses, or -1 when the index names none.
    static int LoadIndex(int level);
    static bool CloneLevel(int level);
    engine::Ref<Level> CurrentLevelInstance;
};

}  // namespace game
