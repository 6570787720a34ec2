// Haptics: the game's vibration calls, as preset patterns or one transient tap of chosen strength.
// Depends on the core statics only; on our hosts nothing vibrates and every call is recorded instead.
//
// A phone or gamepad backend maps these later. Until then tests read calls() to see what the game
// asked for, in order; the record empties with engine::Statics::ResetAll.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,  // plays nothing, so a setting can switch a feedback off without changing the call site
};

enum class HapticCallKind { Preset, Transient };

struct HapticCall {
    HapticCallKind kind = HapticCallKind::Preset;
    // Counts calls since the last reset, from 0.
    std::uint64_t index = 0;
    // Preset calls only.
    HapticPreset preset = HapticPreset::None;
    bool fallbackToVibrate = false;
    // Transient calls only, clamped to 0..1 as a device takes them.
    float intensity = 0.0f;
    float sharpness = 0.0f;
    bool gamepadRumble = false;
    int controllerId = -1;
};

// A plain buzz for hosts that can only switch a motor on and off: milliseconds on, off, on, ...
struct VibratePattern {
    static constexpr int kMaxSteps = 5;
    int steps[kMaxSteps] = {};
    int count = 0;
    int total() const;
};

class Haptics {
public:
    // fallbackToVibrate: a device without rich haptics buzzes instead of staying still.
    // gamepadRumble: rumble the gamepad controllerId as well, when one is connected.
    static void PlayPreset(HapticPreset preset, bool fallbackToVibrate, bool gamepadRumble, int controllerId);
    // intensity and sharpness are 0..1; values outside are clamped, and NaN reads as 0.
    static void PlayTransient(float intensity, float sharpness, bool gamepadRumble, int controllerId);

    static const std::vector<HapticCall>& calls();
    // Each preset its own rhythm, so a success and a warning differ without rich haptics; a transient
    // tap is one short buzz scaled by its intensity; None is empty.
    static VibratePattern PatternOf(const HapticCall& call);
};

}  // namespace engine
