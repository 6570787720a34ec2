// The game's sounds, synthesised at start-up so the game ships without sound files: pickup chimes,
// vacuum clicks, the gate's ticks and opening, the two suction loops and the background music. Depends on engine audio clips.
//
// Every clip is built from fixed seeds and fixed notes, so each run hears exactly the same sound.
// The loops are made periodic (the filters run round the loop, notes ring over the join), so a
// looping source never clicks where the clip starts again.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace content {

constexpr int kSoundSampleRate = 22050;
// The music's loudest sample; the pickups peak at 0.75 to 0.8, so the music sits well under them.
constexpr float kMusicPeak = 0.25f;

struct SoundBank {
    // One-shots.
    engine::AudioClipPtr gemPickup;       // bright two-note chime, 0.3 s
    engine::AudioClipPtr treasurePickup;  // rising arpeggio, 0.6 s
    engine::AudioClipPtr vacuumPickup;    // click and rising whoosh, 0.25 s
    engine::AudioClipPtr vacuumDrop;      // falling plop, 0.25 s
    engine::AudioClipPtr gateCharge;      // glassy tick of one gem paid, 0.09 s
    engine::AudioClipPtr gateOpening;     // low rumble under a rising chord, 0.9 s
    // Loops.
    engine::AudioClipPtr airSuction;   // soft filtered air, 1 s
    engine::AudioClipPtr sandSuction;  // gritty, crackling, 1 s
    engine::AudioClipPtr music;        // calm melody over a bass line, 4 s

    static SoundBank Build();
    std::vector<engine::AudioClipPtr> all() const;
    // The one-shots in the order of the audio manager's clip ids.
    std::vector<engine::AudioClipPtr> oneShots() const;
};

engine::AudioClipPtr MakeGemPickup();
engine::AudioClipPtr MakeTreasurePickup();
engine::AudioClipPtr MakeVacuumPickup();
engine::AudioClipPtr MakeVacuumDrop();
engine::AudioClipPtr MakeGateCharge();
engine::AudioClipPtr MakeGateOpening();
engine::AudioClipPtr MakeAirSuctionLoop();
engine::AudioClipPtr MakeSandSuctionLoop();
// The music in one of the level files' tunes ("calm", "bright", "deep"); anything else is "calm".
engine::AudioClipPtr MakeMusicLoop(const std::string& tune = "calm");
// The same, made once a tune and kept.
engine::AudioClipPtr MusicLoop(const std::string& tune);
// The end of a level: a bright rising fanfare over a held chord, 1.2 s; the score window plays it.
engine::AudioClipPtr MakeLevelFanfare();

}  // namespace content
