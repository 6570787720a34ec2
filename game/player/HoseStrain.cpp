#include "game/player/HoseStrain.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "game/ui/SettingsWindow.hpp"

namespace game {

namespace {
constexpr float kPi = 3.14159265f;
}

float HoseStrain::LeanAt(float t, float length) {
    if (length <= 0.0f || t < 0.0f || t >= length) return 0.0f;
    const float u = t / length;
    // Quickly into the lean, slowly out of it.
    return u < 0.25f ? std::sin(u / 0.25f * kPi * 0.5f) : 0.5f + 0.5f * std::cos((u - 0.25f) / 0.75f * kPi);
}

float HoseStrain::ShakeAt(float t, float length, float hertz) {
    if (length <= 0.0f || t < 0.0f || t >= length) return 0.0f;
    const float u = t / length;
    return std::sin(2.0f * kPi * hertz * t) * (1.0f - u) * (1.0f - u);
}

void HoseStrain::FeelHoseLength(float length, float reach) {
    if (!atReach_) {
        if (length <= reach) return;
        atReach_ = true;
        // A player who asked for less motion is spared the shake; the vibration still says it.
        if (SettingsWindow::IsReducedMotion()) return;
        age_ = 0.0f;
        ++played_;
    } else if (length <= reach * rearmShare) {
        atReach_ = false;
    }
}

float HoseStrain::lean() const { return leanDegrees * LeanAt(age_, seconds); }
float HoseStrain::shake() const { return shakeWidth * ShakeAt(age_, seconds, shakeHertz); }

void HoseStrain::OnFrame() {
    if (isStraining()) age_ += world().time().frameTime();
}

}  // namespace game
