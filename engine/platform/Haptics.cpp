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

int VibratePattern::total() const {
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += steps[i];
    return sum;
}

VibratePattern Haptics::PatternOf(const HapticCall& call) {
    if (call.kind == HapticCallKind::Transient) return {{10 + static_cast<int>(30.0f * call.intensity)}, 1};
    switch (call.preset) {
        case HapticPreset::Selection:
            return {{10}, 1};
        case HapticPreset::LightImpact:
            return {{15}, 1};
        case HapticPreset::SoftImpact:
            return {{20}, 1};
        case HapticPreset::RigidImpact:
            return {{25}, 1};
        case HapticPreset::MediumImpact:
            return {{35}, 1};
        case HapticPreset::HeavyImpact:
            return {{60}, 1};
        // Two beats rising: something good happened.
        case HapticPreset::Success:
            return {{30, 60, 50}, 3};
        // Two even, firm beats: a limit was met.
        case HapticPreset::Warning:
            return {{50, 80, 50}, 3};
        case HapticPreset::Failure:
            return {{70, 50, 70, 50, 70}, 5};
        case HapticPreset::None:
            break;
    }
    return {};
}

}  // namespace engine
