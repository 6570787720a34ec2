// The run through the levels. One level is its file's fields from the start to the finish area; NEXT
// goes on to the next file, and after the last one the run comes round again through the same files
// with dearer gates and the next colour schemes. The levels played so far are saved under
// "LevelRound" (r): r mod the roster's size is the file, r div it the times round. The fields of all
// the levels are numbered on through the run (the level manager's roster holds that many entries, the
// places of finished levels left empty), so each field keeps its own gate price and upgrades.
#pragma once
#include <vector>

#include "content/LevelFile.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace content {

// Where a saved round stands in the run.
struct RunPlace {
    int round = 0;
    // The roster's entry and how many times the run came round before it.
    int level = 0;
    int repeat = 0;
    // The field level of the level's first field.
    int firstField = 0;
};

// The levels the run goes through: the shipped ones, or the one file given on the command line.
const std::vector<LevelLayout>& Roster();
// Plays this level alone (for whoever designs levels); the run's round is then kept in memory only,
// so a player's saved place in the run is left alone.
void PlayOnly(LevelLayout level);
bool PlayingOneFile();
// Back to the shipped levels (tests).
void PlayShipped();
RunPlace PlaceInRun(int round);

class LevelRounds : public engine::Component {
public:
    // Named in the save's list of keys.
    static const char* const kRoundKey;
    // The saved level (0 when nothing is saved or no store is installed).
    static int SavedRound();

    int round = 0;
    // This level's field roots, in field order.
    std::vector<engine::Ref<engine::SceneObject>> fields;
    // The music, which takes the next level's tune.
    engine::Ref<engine::AudioSource> music;

    // Completes this level on the level map, which unlocks the next.
    void CompleteRound();
    // The next level: saved first, then the old fields go, fresh ones take their places and the player
    // stands at the first one's start. Meant to run while the fade covers the screen.
    void StartNextRound();
};

// The pad in the finish area: walking onto it completes the level and shows the score window.
class FinishArea : public engine::Component {
public:
    engine::Ref<LevelRounds> rounds;
    void OnOverlapBegin(engine::Collider& other) override;
};

}  // namespace content
