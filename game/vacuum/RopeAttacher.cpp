/*
 * Turns the character entering and leaving a trigger volume into the start and end of carrying a
 * vacuum. Pickup hands this station's hose to the vacuum manager, switches on the rope simulation,
 * particles and sound, and leaves two routines to finish the work: one slides the backpack home,
 * the other later allows the hose to change length. Drop stops both routines and undoes the
 * switches, but does not clear the manager's hose reference. Both halves talk to other components
 * through the static pay-out flag and the game manager's standing field, where -1 stands for no
 * field.
 */
#include "game/vacuum/RopeAttacher.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/rope/RopeFixedUpdater.hpp"
#include "engine/rope/RopeSolver.hpp"
#include "game/economy/SellArea.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/upgrades/UpgradesManager.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

void RopeAttacher::OnCreate() {
    dustParticles = world().FindByName("DustParticles");
    grainParticles = world().FindByName("GrainParticles");
}

void RopeAttacher::OnOverlapBegin(engine::Collider& other) {
    if (other.sceneObject().HasTag("Player")) Pickup();
}

void RopeAttacher::OnOverlapEnd(engine::Collider& other) {
    if (other.sceneObject().HasTag("Player")) Drop();
}

void RopeAttacher::SwitchHoseSimulation(bool on) {
    RopeLengthChecker* hose = ropeChecker.get();
    // The solver and its updater are looked up on the hose's parent object, so a hose without a
    // parent is left as it is.
    engine::Transform* rig = hose ? hose->transform().parent() : nullptr;
    if (!rig) return;
    if (auto* solver = rig->sceneObject().Get<engine::RopeSolver>()) solver->SetEnabled(on);
    if (auto* updater = rig->sceneObject().Get<engine::RopeFixedUpdater>()) updater->SetEnabled(on);
}

void RopeAttacher::Pickup() {
    Player* player = Player::instance;
    VacuumManager* vacuum = player ? player->vacuum.get() : nullptr;
    if (!player || !vacuum) return;
    delayRoutine = StartRoutine(IE_DelayRopeLength());
    if (VacuumManager::instance) VacuumManager::instance->ropeLengthChecker = ropeChecker;
    SwitchHoseSimulation(true);
    if (engine::SceneObject* backpack = vacuumBackpack.get())
        backpack->transform().SetParent(vacuum->backpackAnchor.get(), true);
    // Has to follow the SetParent above: the routine reads the backpack's place relative to its
    // parent and slides it to zero, which is the anchor only once the backpack hangs under it.
    backpackRoutine = StartRoutine(IE_BpMovement());
    player->currentSellArea = correspondingArea;
    if (GameManager::instance) GameManager::instance->playerCurrentStandingFieldLevel = fieldLevel;
    // The hose and the standing field are set before this because VacuumManager's setters save
    // under the standing field and its thickness change goes to the hose it holds.
    if (UpgradesManager::instance) UpgradesManager::instance->LoadSavedUpgrades();
    if (engine::SceneObject* dust = dustParticles.get()) dust->SwitchOn(true);
    if (engine::SceneObject* grain = grainParticles.get()) grain->SwitchOn(true);
    if (engine::SceneObject* cone = vacuum->GetParticleCone()) cone->SwitchOn(true);
    ToggleLevelsBasedOnStandingPosition();
    if (AudioManager* audio = AudioManager::instance) {
        audio->TriggerAudioClip(AudioClips_NonLoopable::VACUUM_PICKUP, 0.2f);
        audio->StartLoopAudio(AudioClips_Loopable::VACUUM_SUCK_AIR, 0.2f);
    }
}

void RopeAttacher::Drop() {
    RopeLengthChecker::canChangeRopeLength = false;
    // A drop before the pickup's routines end cancels them: the hose stays fixed and the backpack stays
    // where it was left, instead of paying out or sliding after the drop.
    StopRoutine(delayRoutine);
    StopRoutine(backpackRoutine);
    if (engine::SceneObject* backpack = vacuumBackpack.get()) backpack->transform().SetParent(nullptr, true);
    SwitchHoseSimulation(false);
    // A negative field also makes SuctionBrush return before it draws, so digging stops with the
    // drop.
    if (GameManager::instance) GameManager::instance->playerCurrentStandingFieldLevel = -1;
    Player* player = Player::instance;
    if (player) player->StopSphereStretchFeedback();
    if (engine::SceneObject* dust = dustParticles.get()) dust->SwitchOn(false);
    if (engine::SceneObject* grain = grainParticles.get()) grain->SwitchOn(false);
    // The cone can only be reached through the player's vacuum, so it is skipped when either is
    // gone while the rest of the drop still runs.
    if (VacuumManager* vacuum = player ? player->vacuum.get() : nullptr)
        if (engine::SceneObject* cone = vacuum->GetParticleCone()) cone->SwitchOn(false);
    if (AudioManager* audio = AudioManager::instance) {
        audio->TriggerAudioClip(AudioClips_NonLoopable::VACUUM_DROP, 0.2f);
        audio->StopLoopAudio(AudioClips_Loopable::VACUUM_SUCK_AIR);
    }
}

engine::Routine RopeAttacher::IE_DelayRopeLength() {
    co_await engine::WaitSeconds(kPayOutDelay);
    RopeLengthChecker::canChangeRopeLength = true;
}

engine::Routine RopeAttacher::IE_BpMovement() {
    engine::SceneObject* backpack = vacuumBackpack.get();
    if (!backpack) co_return;
    // The backpack may be destroyed while the routine waits between frames, so from here it is
    // reached through a Ref that is tested after each wait.
    engine::Ref<engine::SceneObject> ref(backpack);
    float elapsed = 0.0f;
    const glm::vec3 startPosition = backpack->transform().position();
    const glm::vec3 startAngles = backpack->transform().angles();
    while (elapsed < kBackpackSlide) {
        elapsed += world().time().frameTime();
        // The factor 4 is 1 / kBackpackSlide, so t reaches 1 just as the loop's time runs out; the
        // two have to change together. After 0.1 s, t is 0.4 and 60% of the starting offset is
        // left.
        float t = std::clamp(4.0f * elapsed, 0.0f, 1.0f);
        if (!ref) co_return;
        ref->transform().SetPosition(startPosition + (glm::vec3(0.0f) - startPosition) * t);
        // The angles blend as a direction would: a spherical blend of the angle vector toward zero.
        ref->transform().SetAngles(startAngles * (1.0f - t));
        co_await engine::NextFrame();
    }
    if (!ref) co_return;
    ref->transform().SetPosition(glm::vec3(0.0f));
    ref->transform().SetAngles(glm::vec3(0.0f));
}

// With six levels and field 2, areas 0, 4 and 5 go off and areas 3 and 1 go on; area 2 itself is
// not touched. At either end of the list the missing neighbour is skipped, and an empty entry is
// passed over.
void RopeAttacher::ToggleLevelsBasedOnStandingPosition() {
    LevelManager* manager = LevelManager::instance;
    if (!manager) return;
    const int count = static_cast<int>(manager->levels.size());
    const int f = fieldLevel;
    for (int i = 0; i < count; ++i)
        if (i != f - 1 && i != f && i != f + 1)
            if (engine::SceneObject* area = manager->levels[static_cast<std::size_t>(i)].get()) area->SwitchOn(false);
    if (f + 1 < count)
        if (engine::SceneObject* area = manager->levels[static_cast<std::size_t>(f + 1)].get()) area->SwitchOn(true);
    if (f - 1 >= 0 && f - 1 < count)
        if (engine::SceneObject* area = manager->levels[static_cast<std::size_t>(f - 1)].get()) area->SwitchOn(true);
}

}  // namespace game
