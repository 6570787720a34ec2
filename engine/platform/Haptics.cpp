// Haptics on hosts without a vibration device: every call goes into an in-memory record.
// Depends on the core statics, which empty the record between tests.
#include "engine/platform/Haptics.hpp"

#include "engine/core/Statics.hpp"

namespace engine {
namespace {

std::vector<HapticCall> g_calls;
StaticReset g_reset([] { g_calls.clear(); });

float Unit(float v) {
    // Written so NaN fails both tests and reads as 0.
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

}  // namespace

void Haptics::PlayPreset(HapticPreset preset, bool fallbackToVibrate, bool gamepadRumble, int controllerId) {
    HapticCall call;
    call.kind = HapticCallKind::Preset;
    call.index = g_calls.size();
    call.preset = preset;
    call.fallbackToVibrate = fallbackToVibrate;
    call.gamepadRumble = gamepadRumble;
    call.controllerId = controllerId;
    g_calls.push_back(call);
}

void Haptics::PlayTransient(float intensity, float sharpness, bool gamepadRumble, int controllerId) {
    HapticCall call;
    call.kind = HapticCallKind::Transient;
    call.index = g_calls.size();
    call.intensity = Unit(intensity);
    call.sharpness = Unit(sharpness);
    call.gamepadRumble = gamepadRumble;
    call.controllerId = controllerId;
    g_calls.push_back(call);
}

const std::vector<HapticCall>& Haptics::calls() { return g_calls; }

}  // namespace engine
