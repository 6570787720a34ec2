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
    };

    // The most recently created manager.
    static HapticsManager* Instance;
    // Gates the vibration patterns of TriggerVibration; the sand tap has its own two switches.
    static bool hapticsEnabled;
    // On while sand is being sucked; one of the sand tap's two switches.
    static bool continuousSandHapticEnabled;

    static constexpr float kSandHapticInterval = 0.5f;
    static constexpr float kSandHapticIntensity = 0.15f;
    static constexpr float kSandHapticSharpness = 0.3f;

    float sandHapticTimer = 0.0f;
    // The build's own switch of the sand tap, so a build can ship without it.
    bool buildHapticsEnabled = false;

    // Kept as a call site for pickups and suction; neither vibrates in this build.
    void TriggerHaptic(VibrationType type);
    // vibrationNumber haptics of the given kind, each followed by a pause of timeInBetween seconds.
    engine::Routine TriggerVibration(float timeInBetween, int vibrationNumber, engine::HapticPreset kind);

    void OnCreate() override;
    void OnFrame() override;
    void OnRemoved() override;
};

}  // namespace game
