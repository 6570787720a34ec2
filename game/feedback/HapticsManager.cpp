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

void HapticsManager::TriggerHaptic(VibrationType type) {
    // Neither type vibrates for now: sand suction is felt through the steady tap in OnFrame instead.
    // The switch keeps one place to give each type its own pattern.
    switch (type) {
        case PLAYER_PICKUP: break;
        case SAND_SUCK: break;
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
    if (!continuousSandHapticEnabled || !buildHapticsEnabled) return;
    sandHapticTimer += world().time().frameTime();
    if (sandHapticTimer >= kSandHapticInterval) {
        engine::Haptics::PlayTransient(kSandHapticIntensity, kSandHapticSharpness, false, -1);
        sandHapticTimer = 0.0f;
    }
}

}  // namespace game
