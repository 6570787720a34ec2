// The game's vibrations: patterns of preset haptics, and a steady tap while sand is being sucked.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/platform/Haptics.hpp"

namespace game {

class HapticsManager : public engine::Component {
public:
    enum VibrationType : int {
        PLAYER_PICKUP = 0,
        SAND_SUCK = 1,
        HOSE_FULL_REACH = 2,
        GATE_OPEN = 3,
    };

    // The most recently created manager.
    static HapticsManager* Instance;
    // The player's VIBRATION switch: with it off nothing vibrates, the sand tap included.
    static bool hapticsEnabled;
    // On while sand is being sucked; one of the sand tap's two switches.
    static bool continuousSandHapticEnabled;

    static constexpr float kSandHapticInterval = 0.5f;
    static constexpr float kSandHapticIntensity = 0.15f;
    static constexpr float kSandHapticSharpness = 0.3f;

    float sandHapticTimer = 0.0f;
    // The build's own switch of the sand tap, so a build can ship without it.
    bool buildHapticsEnabled = false;

    // Each type has its own preset, so a pickup, the hose's end and an opening gate feel different.
    static engine::HapticPreset PresetOf(VibrationType type);
    void TriggerHaptic(VibrationType type);
    // Fed the hose's length and reach each frame: one HOSE_FULL_REACH as the hose reaches its end,
    // and no other until it has come back to kHoseRearmShare of its reach, so a hose resting at its
    // end (whose length jitters by a hair around the reach) does not buzz on and on.
    void FeelHoseLength(float length, float reach);
    static constexpr float kHoseRearmShare = 0.95f;
    bool hoseAtFullReach = false;
    // vibrationNumber haptics of the given kind, each followed by a pause of timeInBetween seconds.
    engine::Routine TriggerVibration(float timeInBetween, int vibrationNumber, engine::HapticPreset kind);

    void OnCreate() override;
    void OnFrame() override;
    void OnRemoved() override;
};

}  // namespace game
