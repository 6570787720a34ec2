#include "game/flow/ReachHint.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/World.hpp"
#include "engine/rope/Rope.hpp"
#include "game/flow/GameManager.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

namespace {

void SetWarning(engine::Renderer* hose, float value) {
    if (!hose) return;
    engine::PropertyBlock block;
    hose->GetOverrideBlock(block);
    block.SetFloat(ReachHint::kWarningProperty, value);
    hose->SetOverrideBlock(block);
}

}  // namespace

float ReachHint::WarningAt(float age) const {
    if (age >= flashSeconds || flashPeriod <= 0.0f) return 1.0f;
    // On for the first half of each beat, dimmed for the second: the first frame at the reach is full.
    return std::fmod(age, flashPeriod) < flashPeriod * 0.5f ? 1.0f : flashLow;
}

void ReachHint::Show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    if (engine::SceneObject* p = panel.get())
        if (auto* a = p->Get<engine::Animator>()) a->SetBool("isShown", on);
}

void ReachHint::OnLateFrame() {
    VacuumManager* vacuum = VacuumManager::instance;
    RopeLengthChecker* checker = vacuum ? vacuum->ropeLengthChecker.get() : nullptr;
    const bool holding = checker && GameManager::instance && GameManager::instance->playerCurrentStandingFieldLevel >= 0;
    engine::Rope* rope = holding ? checker->rope.get() : nullptr;
    // The same test the hose's tension uses: beyond the reach, the character may only go back.
    atReach_ = rope && rope->CurrentLength() > RopeLengthChecker::maxDistance;
    engine::Renderer* hose = holding ? checker->sceneObject().Get<engine::Renderer>() : nullptr;
    if (warned_.get() != hose) {
        SetWarning(warned_.get(), 0.0f);
        warned_ = hose;
    }
    reachAge_ = atReach_ ? reachAge_ + world().time().frameTime() : 0.0f;
    SetWarning(hose, atReach_ ? WarningAt(reachAge_) : 0.0f);

    const bool longest = vacuum && vacuum->VacuumLength() >= VacuumManager::maxUpgradeLevel - 1;
    sinceReach_ = atReach_ ? 0.0f : sinceReach_ + world().time().frameTime();
    Show(!longest && holding && sinceReach_ <= lingerSeconds);
}

}  // namespace game
