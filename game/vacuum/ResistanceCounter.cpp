/*
 * Handles one sand cell's life under the suction. Overlap callbacks sort contacts by tag: the rope
 * trigger switches the cell's hose collider, and anything else counts as suction, which drives
 * haptics, particles and the player's absorbing state. While suction stays or leaves, the cell's
 * byte in the surface readback decides whether it is dug. A dug cell pays out where dirt is
 * accepted, advances the progress, counts towards the tutorial and switches itself off.
 */
#include "game/vacuum/ResistanceCounter.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/economy/Money.hpp"
#include "game/feedback/EarnedPopups.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/vacuum/SandPercentage.hpp"
#include "game/vacuum/SetInteractiveShaderEffects.hpp"

namespace game {

// Shared by all cells: the first to find a system saves the others the search by name, and the
// count runs across cells rather than per cell.
engine::Ref<engine::ParticleSystem> ResistanceCounter::dustParticles;
engine::Ref<engine::ParticleSystem> ResistanceCounter::grainParticles;
int ResistanceCounter::moneyCreated = 0;
namespace {
engine::StaticReset g_reset([] {
    ResistanceCounter::dustParticles = nullptr;
    ResistanceCounter::grainParticles = nullptr;
    ResistanceCounter::moneyCreated = 0;
});

const std::string kRopeTrigger = "RopeTrigger";

engine::ParticleSystem* FindSystem(engine::World& world, const char* name) {
    engine::SceneObject* o = world.FindByName(name);
    return o ? o->Get<engine::ParticleSystem>() : nullptr;
}
}  // namespace

void ResistanceCounter::OnCreate() {
    if (auto* init = GetInParent<ColliderInitializer>(true)) m_shaderEffects = init->shaderEffects;
    if (auto* level = GetInParent<Level>(true)) m_sandPercentage = level->sandPercentage;
    if (!dustParticles) dustParticles = FindSystem(world(), "DustParticles");
    if (!grainParticles) grainParticles = FindSystem(world(), "GrainParticles");
}

void ResistanceCounter::SetRopeContact(bool on) {
    if (auto* rope = Get<engine::RopeCollider>()) rope->SetEnabled(on);
}

// Answers -1 when there is no verdict, so callers test for b >= 0 before asking IsDug.
int ResistanceCounter::SurfaceByte(int rowBytes) const {
    const SetInteractiveShaderEffects* surface = m_shaderEffects.get();
    if (!surface) return -1;
    std::size_t index = SetInteractiveShaderEffects::GreenIndex(static_cast<int>(sphere.coord.x),
                                                                static_cast<int>(sphere.coord.y), rowBytes);
    // Before the first readback (or with a smaller picture) there is nothing to judge by.
    return index < surface->colors.size() ? surface->colors[index] : -1;
}

void ResistanceCounter::OnOverlapBegin(engine::Collider& other) {
    if (other.sceneObject().HasTag(kRopeTrigger)) SetRopeContact(true);
}

void ResistanceCounter::OnOverlapStay(engine::Collider& other) {
    if (other.sceneObject().HasTag(kRopeTrigger)) return;
    const int b = SurfaceByte(80);
    HapticsManager::continuousSandHapticEnabled = true;
    Player::SetIsAbsorbing(true);
    isTriggering = true;
    ++frameCount;
    if (engine::ParticleSystem* dust = dustParticles.get()) {
        // The dust system is shared, so it is brought to this cell before it emits.
        dust->transform().SetWorldPosition(transform().worldPosition() + glm::vec3(0.0f, 0.5f, 0.0f));
        // Emission is thinned by counting stay calls: ten of them give one burst of 2 dust and two
        // bursts of 3 grains.
        if (frameCount % 10 == 0) {
            dust->startColor = {sphere.color.r, sphere.color.g, sphere.color.b, 0.55f};
            dust->Emit(2);
        }
    }
    if (engine::ParticleSystem* grain = grainParticles.get(); grain && frameCount % 5 == 0) {
        grain->startColor = sphere.color;
        grain->Emit(3);
    }
    // Comes last because removal switches this object off.
    if (b >= 0 && IsDug(b)) RemoveCell();
}

void ResistanceCounter::OnOverlapEnd(engine::Collider& other) {
    // Stops for either kind of contact; if suction is still on the cell, its next stay call sets
    // the flag again.
    HapticsManager::continuousSandHapticEnabled = false;
    if (other.sceneObject().HasTag(kRopeTrigger)) {
        SetRopeContact(false);
        return;
    }
    // The cell's own pixel: the same byte the stay check reads, so both judge the same sand.
    const int b = SurfaceByte(80);
    Player::SetIsAbsorbing(false);
    isTriggering = false;
    if (b >= 0 && IsDug(b)) RemoveCell();
}

void ResistanceCounter::OnSwitchedOff() {
    // A cell sucked away or unloaded under the suction gets no exit, and the tap would run on.
    HapticsManager::continuousSandHapticEnabled = false;
    Player::SetIsAbsorbing(false);
    SetRopeContact(false);
}

void ResistanceCounter::RemoveCell() {
    // Both the stay and the exit check can ask for removal; a cell already switched off must not
    // pay or count twice.
    if (!sceneObject().activeOwn()) return;
    // Without a carried hose there is no sell point: the cell still goes and the progress still moves.
    SellManager* seller = nullptr;
    if (Player* player = Player::instance)
        if (SellArea* area = player->currentSellArea.get()) seller = area->manager.get();
    // acceptedProducts is a bit mask, so dirt may be one of several accepted products. Each
    // missing link in the chain below just ends the payout, and the popup appears only for a bill
    // that was really created.
    if (seller && (static_cast<int>(seller->acceptedProducts) & static_cast<int>(ProductsFlags::dirt)) != 0)
        if (MoneyAreasController* money = seller->moneyAreasController.get())
            if (Money* bill = money->CreateMoney(ProductType::DIRT))
                if (EarnedPopups* popups = EarnedPopups::instance.get())
                    popups->Show(bill->value, transform().worldPosition());
    if (SandPercentage* progress = m_sandPercentage.get()) progress->AdvancePercentage();
    if (!SaveManager::IsTutorialDone(Tutorial::SuckSand)) {
        // Counts removed cells while the tutorial is open, whether or not a bill came out. The
        // step completes on cell number kGuidanceCells.
        ++moneyCreated;
        if (moneyCreated > kGuidanceCells - 1) {
            // Once saved as done, the outer check keeps later cells out of this block, so the line
            // is redirected a single time.
            SaveManager::SaveTutorialState(Tutorial::SuckSand, true);
            if (TargetingLineRenderer* line = GameManager::line()) {
                // The sand is done with: the line leads on to the first money stack, and with no stack
                // to lead to it goes off rather than keep pointing at the sand.
                const MoneyAreasController* money = seller ? seller->moneyAreasController.get() : nullptr;
                engine::Transform* firstStack = money ? money->firstMoneyAreaPosition.get() : nullptr;
                line->sceneObject().SwitchOn(firstStack != nullptr);
                if (firstStack) line->SetTarget(firstStack);
            }
        }
    }
    // Left until the end: the guard at the top reads this state, so the cell is marked as gone
    // only after payout and progress are settled.
    sceneObject().SwitchOn(false);
}

}  // namespace game
