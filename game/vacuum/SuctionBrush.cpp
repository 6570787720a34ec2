/*
 * Draws a mark into the standing field's render target on each physics step, at this object's
 * position and scaled by the vacuum's strength. The brush is found through the level's field and
 * its surface component, then cached.
 */
#include "game/vacuum/SuctionBrush.hpp"

#include "engine/core/World.hpp"
#include "engine/render/RenderTargetBrush.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/SetInteractiveShaderEffects.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

void SuctionBrush::OnPhysicsStep() {
    GameManager* gm = GameManager::instance;
    VacuumManager* vacuum = VacuumManager::instance;
    if (!gm || !vacuum || gm->playerCurrentStandingFieldLevel < 0) return;
    // An empty cache also triggers the lookup, so a brush that was not there or has been destroyed
    // is sought again on the next step.
    if (gm->playerCurrentStandingFieldLevel != cachedField_ || !cachedBrush_) {
        cachedField_ = gm->playerCurrentStandingFieldLevel;
        Level* level = LevelManager::LevelAt(cachedField_);
        auto* field = level ? level->FindInChildren<ColliderInitializer>(true) : nullptr;
        SetInteractiveShaderEffects* surface = field ? field->shaderEffects.get() : nullptr;
        cachedBrush_ = surface ? surface->Get<engine::RenderTargetBrush>() : nullptr;
    }
    auto* brush = static_cast<engine::RenderTargetBrush*>(cachedBrush_.get());
    if (!brush) return;
    float burst = VacuumManager::GetStrengthAtLevel(vacuum->VacuumStrength());
    // With a burst count of 20 and a frame time of 0.02 s, the default strengthPerBurst gives 0.2
    // * 20 * 0.02 = 0.08 for this mark.
    brush->Draw(transform().worldPosition(), radius, strengthPerBurst * burst * world().time().frameTime());
}

}  // namespace game
