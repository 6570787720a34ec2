#include "game/vacuum/SandPercentage.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/World.hpp"
#include "game/vacuum/ColliderSpheres.hpp"

namespace game {

void SandPercentage::OnCreate() {
    if (ColliderSpheres* field = spheresInLevel.get()) {
        // Only the places of the grid that hold sand: a field of another shape than the square still
        // reads 100% once its last cell is gone.
        totalSpheresInLevel = field->CellCount();
    } else {
        engine::Log::Error("SandPercentage on '" + sceneObject().name() + "' has no sand field linked");
    }
    // A field without cells never advances rather than dividing by zero.
    advancementRate = totalSpheresInLevel > 0 ? 100.0f / static_cast<float>(totalSpheresInLevel) : 0.0f;
    if (engine::Text* label = percentageText.get()) label->SetText("0%");
}

void SandPercentage::AdvancePercentage() {
    completePercentage += advancementRate;
    float t = std::clamp(completePercentage / 100.0f, 0.0f, 1.0f);
    if (sandFill && sandInitPos && sandEndPos) {
        glm::vec3 from = sandInitPos->worldPosition();
        sandFill->transform().SetWorldPosition(from + (sandEndPos->worldPosition() - from) * t);
    }
    if (engine::Text* label = percentageText.get()) {
        // The nearest whole number, halves away from zero.
        label->SetText(std::to_string(std::lround(completePercentage)) + "%");
    }
}

void ParticleAbsorb::OnFrame() {
    engine::ParticleSystem* system = ps.get();
    engine::Transform* goal = target.get();
    if (!system || !goal) return;
    int n = system->GetParticles(particles);
    const glm::vec3 to = goal->worldPosition();
    const float step = speed * world().time().frameTime();
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = particles[static_cast<std::size_t>(i)];
        p.position = engine::math::StepTowards(p.position, to, step);
    }
    system->SetParticles(std::span<const engine::Particle>(particles.data(), static_cast<std::size_t>(n)));
}

}  // namespace game
