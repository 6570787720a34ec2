// The stretch feedback shared by the hose and the player's suction spheres: the fresnel power fades
// from rest to 0 under a red tint, then back up. Elapsed time grows by the fixed step each rendered
// frame, so a phase lasts about 25 frames whatever the frame rate.
#pragma once
#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/Routine.hpp"
#include "engine/render/Renderer.hpp"

namespace game::stretch {

constexpr float kRestPower = 3.12f;
constexpr float kPhaseSeconds = 0.5f;
inline const glm::vec4 kPulseTint{1.0f, 0.0f, 0.0f, 0.0f};
inline const glm::vec4 kRestTint{1.0f, 1.0f, 1.0f, 0.0f};

// Writes the power, and the tint when one is given, through the reusable block.
inline void Write(engine::Renderer& renderer, engine::PropertyBlock& scratch, float power, const glm::vec4* tint) {
    static const engine::ShaderProperty kPower = engine::ShaderProperty::Of("_FresnelPower");
    static const engine::ShaderProperty kTint = engine::ShaderProperty::Of("_TintFresnel");
    renderer.GetOverrideBlock(scratch);
    scratch.SetFloat(kPower, power);
    if (tint) scratch.SetColor(kTint, *tint);
    renderer.SetOverrideBlock(scratch);
}

// One pulse; write(power, tint) receives each step's values (tint null in phase two, which keeps the
// red). Callers pass a named writer: GCC 12 mishandles a capturing lambda made inside a co_await operand.
template <class Writer>
engine::Routine Pulse(Writer write, float fixedStep) {
    float elapsed = 0.0f;
    while (elapsed < kPhaseSeconds) {
        write(kRestPower * (1.0f - std::clamp(elapsed * 2.0f, 0.0f, 1.0f)), &kPulseTint);
        elapsed += fixedStep;
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    elapsed = 0.0f;
    while (elapsed < kPhaseSeconds) {
        write(kRestPower * std::clamp(elapsed * 2.0f, 0.0f, 1.0f), static_cast<const glm::vec4*>(nullptr));
        elapsed += fixedStep;
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
}

}  // namespace game::stretch
