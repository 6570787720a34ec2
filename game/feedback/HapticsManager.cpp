#include "game/feedback/HapticsManager.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"

namespace game {

HapticsManager* HapticsManager::Instance = nullptr;
bool HapticsManager::hapticsEnabled = true;
bool HapticsManager::continuousSandHapticEnabled = false;
namespace {
engine::StaticReset g_reset([] {
    HapticsManager::Instance = nullptr;
    HapticsManager::hapticsEnabled = true;
    HapticsManager::continuousSandHapticEnabled = false;
});
}

void HapticsManager::OnCreate() { Instance = this; }

void HapticsManager::OnRemoved() {
    if (Instance == this) Instance = nullptr;
}

engine::HapticPreset HapticsManager::PresetOf(VibrationType type) {
    switch (type) {
        case PLAYER_PICKUP:
            return engine::HapticPreset::LightImpact;
        case SAND_SUCK:
            return engine::HapticPreset::SoftImpact;
        case HOSE_FULL_REACH:
            return engine::HapticPreset::Warning;
        case GATE_OPEN:
            return engine::HapticPreset::Success;
    }
    return engine::HapticPreset::None;
}

void HapticsManager::TriggerHaptic(VibrationType type) {
    if (!hapticsEnabled) return;
    // A phone without rich haptics still buzzes for these, and a controller rumbles on the desktop.
    engine::Haptics::PlayPreset(PresetOf(type), true, true, -1);
}

void HapticsManager::FeelHoseLength(float length, float reach) {
    if (!hoseAtFullReach) {
        if (length > reach) {
            hoseAtFullReach = true;
            TriggerHaptic(HOSE_FULL_REACH);
        }
    } else if (length <= reach * kHoseRearmShare) {
        hoseAtFullReach = false;
    }
}

engine::Routine HapticsManager::TriggerVibration(float timeInBetween, int vibrationNumber, engine::HapticPreset kind) {
    if (!hapticsEnabled) co_return;
    for (int i = 0; i < vibrationNumber; ++i) {
        engine::Haptics::PlayPreset(kind, false, false, -1);
        // The pause follows the last haptic too, so a caller waiting on the routine waits for it to die away.
        co_await engine::WaitSeconds(timeInBetween);
    }
}

void HapticsManager::OnFrame() {
    // A switch that is off pauses the timer rather than clearing it.
    if (!continuousSandHapticEnabled || !buildHapticsEnabled || !hapticsEnabled) return;
    sandHapticTimer += world().time().frameTime();
    if (sandHapticTimer >= kSandHapticInterval) {
        engine::Haptics::PlayTransient(kSandHapticIntensity, kSandHapticSharpness, false, -1);
        sandHapticTimer = 0.0f;
    }
}

}  // namespace game
