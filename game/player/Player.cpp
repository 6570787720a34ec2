/*
 * Turns finger drags into a speed, runs the current state object each frame and keeps a row of
 * trigger objects in step with the hose. OnFrame takes the hose's smoothed length, which switches
 * triggers on or off, then lets the state act; OnLateFrame spreads the active triggers along the
 * hose. A routine started in Init brings out spheres while absorbing is on. The instance, the
 * absorbing flag and the rope length are static, so they are reset separately from the object.
 */
#include "game/player/Player.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeSolver.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/feedback/StretchPulse.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

Player* Player::instance = nullptr;
bool Player::isAbsorbing = false;
int Player::ropeLength = 0;
namespace {
engine::StaticReset g_reset([] {
    // Cleared first, so that setting the length to 0 below does not reach into a player's triggers
    // and hose.
    Player::instance = nullptr;
    Player::SetIsAbsorbing(false);
    Player::SetRopeLenght(0);
});

engine::Animator* JoystickGroup() {
    GameplayWindow* hud = UIManager::m_gameplayWindow();
    engine::UiRect* group = hud ? hud->dragParent.get() : nullptr;
    return group ? group->Get<engine::Animator>() : nullptr;
}
}  // namespace

void Player::OnCreate() {
    instance = this;
    if (engine::SceneObject* parent = world().FindByTag("SphereParent")) {
        sphereParent = &parent->transform();
        for (engine::Transform* child : parent->transform().children())
            sphereRenderers.emplace_back(child->sceneObject().Get<engine::Renderer>());
    }
    mpb.Clear();
}

void Player::OnSwitchedOn() { stateHistory = {}; }

void Player::OnRemoved() {
    // The handlers capture this object, so they must go before it does.
    UnsubscribeTouch();
    // Another player may have taken the place since; its registration is left alone.
    if (instance == this) instance = nullptr;
}

void Player::OnFirstFrame() { Init(); }

void Player::Init() {
    // Set directly rather than through SetState, so no EntryAction is called here and the history
    // gets no entry.
    currentState = std::make_unique<PlayerStateIdle>(*this);
    if (engine::SceneObject* parent = world().FindByTag("TriggerParent")) triggerParent = &parent->transform();
    StartRoutine(CreateSpheres());
    SubscribeTouch();
}

void Player::SetCurrentState(std::unique_ptr<PlayerStateBase> state) {
    if (!state) return;
    if (currentState) currentState->ExitAction();
    // The switch may be asked for from inside the old state's own ContinuousAction, so the old
    // state is parked here instead of destroyed; OnFrame frees it once that call has returned.
    retiredState = std::move(currentState);
    currentState = std::move(state);
    currentState->EntryAction();
}

// Switches like SetCurrentState but also records the new state's name. The name goes in before
// EntryAction, so a further switch made from there is listed after it.
void Player::SetState(std::unique_ptr<PlayerStateBase> newState) {
    if (!newState) return;
    if (currentState) currentState->ExitAction();
    retiredState = std::move(currentState);
    currentState = std::move(newState);
    const char* name = currentState->behaviourName();
    stateHistory.emplace_back(name ? name : "No State");
    currentState->EntryAction();
}

void Player::SetPlayerSpeed(glm::vec2 value) {
    playerSpeed = value;
    if (GameplayWindow* hud = UIManager::m_gameplayWindow()) hud->SetDragFeedback(value);
}

void Player::SetRopeLenght(int value) {
    if (value == ropeLength) return;
    // Must run before the new value is stored, as it needs both lengths. The equality test above
    // keeps the hose from being rebuilt while the whole-number length stays the same.
    if (instance) instance->ActivateTriggers(ropeLength, value);
    ropeLength = value;
}

void Player::SubscribeTouch() {
    // A second subscription would overwrite the stored ids and leave the first handlers impossible
    // to remove.
    if (isSubscribed) return;
    engine::Input& input = engine::Input::Of(world());
    handlers[0] = input.OnFingerDown([this](const engine::Finger& f) { HandleFingerDown(f); });
    handlers[1] = input.OnFingerUp([this](const engine::Finger& f) { HandleFingerUp(f); });
    handlers[2] = input.OnFingerUpdate([this](const engine::Finger& f) { HandleFingerUpdate(f); });
    isSubscribed = true;
}

void Player::UnsubscribeTouch() {
    if (!isSubscribed) return;
    engine::Input& input = engine::Input::Of(world());
    for (auto& id : handlers) {
        input.RemoveHandler(id);
        id = 0;
    }
    isSubscribed = false;
}

void Player::HandleFingerDown(const engine::Finger& finger) {
    if (!canMove || finger.isOverGui) return;
    // Drags are measured from this point, so the speed is the finger's offset in screen units,
    // neither scaled nor clamped here.
    movementInitPos = finger.screenPosition;
    if (engine::Animator* group = JoystickGroup()) group->SetBool("isShown", true);
    GameplayWindow* hud = UIManager::m_gameplayWindow();
    if (hud) {
        hud->StartJoystickHideTimer();
        auto* own = hud->Get<engine::UiRect>();
        glm::vec2 local(0.0f);
        // Moves the joystick to where the finger went down, in the HUD's own coordinates; if the
        // conversion fails it stays where it was.
        if (own && hud->dragParent &&
            engine::ScreenToRectLocal(*own, finger.startScreenPosition, engine::Camera::main(world()), local))
            hud->dragParent->anchorOffset = local;
    }
    // Marks a press that was accepted. One that began over the GUI leaves this unset, so sliding
    // off the GUI does not start a movement.
    isTapped = true;
}

void Player::HandleFingerUpdate(const engine::Finger& finger) {
    if (finger.isOverGui || !canMove || !isTapped) return;
    SetPlayerSpeed(finger.screenPosition - movementInitPos);
}

// Does not look at canMove, so a finger lifted after movement was disabled still brings the speed
// back to zero.
void Player::HandleFingerUp(const engine::Finger& /*finger*/) {
    SetPlayerSpeed({0.0f, 0.0f});
    if (engine::Animator* group = JoystickGroup()) group->SetBool("isShown", false);
    isTapped = false;
}

void Player::OnFrame() {
    if (RopeLengthChecker* hose = vacuum ? vacuum->ropeLengthChecker.get() : nullptr)
        SetRopeLenght(static_cast<int>(hose->SmoothedLength()));
    if (currentState) currentState->ContinuousAction();
    retiredState.reset();
}

void Player::OnLateFrame() { PlaceTriggers(); }

// Switches just the triggers between the two sizes: growing from 5 to 8 turns on 5, 6 and 7, and
// shrinking from 8 to 5 turns the same ones off. The range is held to the children that exist, and
// the hose is rebuilt even without a trigger parent.
void Player::ActivateTriggers(int previousSize, int nextSize) {
    if (engine::Transform* parent = triggerParent.get()) {
        int count = static_cast<int>(parent->childCount());
        bool activate = nextSize >= previousSize;
        int from = activate ? previousSize : nextSize;
        int to = activate ? nextSize : previousSize;
        for (int i = std::max(from, 0); i < to && i < count; ++i)
            parent->GetChild(static_cast<std::size_t>(i))->sceneObject().SwitchOn(activate);
    }
    if (RopeLengthChecker* hose = vacuum ? vacuum->ropeLengthChecker.get() : nullptr) hose->RebuildRope();
}

void Player::PlaceTriggers() {
    engine::Transform* parent = triggerParent.get();
    RopeLengthChecker* hose = vacuum ? vacuum->ropeLengthChecker.get() : nullptr;
    if (!parent || !hose) return;
    // The leading active triggers, each at its share of the hose's length; their positions on the
    // path are worked out together.
    std::size_t count = 0;
    while (count < parent->childCount() && parent->GetChild(count)->sceneObject().activeOwn()) ++count;
    triggerCoordinates.resize(count);
    triggerPositions.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        triggerCoordinates[i] = static_cast<float>(i) / static_cast<float>(ropeLength);
    hose->PathWorldPositions(triggerCoordinates.data(), count, triggerPositions.data());
    for (std::size_t i = 0; i < count; ++i) parent->GetChild(i)->SetWorldPosition(triggerPositions[i]);
}

// Runs for as long as the player's routines do: it sleeps until absorbing starts, brings out a
// sphere at once, then waits sphereRythm seconds before checking again. Switched-off children are
// reused, and a clone is added when all are in use, so this loop never shrinks the pool.
engine::Routine Player::CreateSpheres() {
    for (;;) {
        co_await engine::WaitUntil([] { return Player::IsAbsorbing(); });
        engine::Transform* parent = sphereParent.get();
        if (parent && parent->childCount() > 0) {
            engine::SceneObject* free = nullptr;
            for (engine::Transform* child : parent->children())
                if (!child->sceneObject().activeOwn()) {
                    free = &child->sceneObject();
                    break;
                }
            if (!free) {
                engine::SceneObject& first = parent->GetChild(0)->sceneObject();
                free =
                    &world().Clone(first, first.transform().worldPosition(), first.transform().worldRotation(), parent);
            }
            free->SwitchOn(true);
        }
        co_await engine::WaitSeconds(sphereRythm);
    }
}

// Adds a particle at the position of particle `index`, using the first slot after the active ones:
// with 10 active, slot 10. Both are the rope's own indices, while the result is the solver's
// index, or -1 if nothing was added.
int Player::AddParticleAt(engine::Rope& rope, int index) {
    engine::RopeSolver* solver = rope.solver();
    const int at = rope.solverIndex(index);
    const int slot = static_cast<int>(rope.activeParticleCount());
    // The slot after the active ones is free only while no particle was switched off out of order:
    // taking it then would copy over, move and double-count a particle that is in the chain.
    if (!solver || at < 0 || rope.solverIndex(slot) < 0 || rope.IsParticleActive(slot)) return -1;
    // Read first: `index` may be the slot itself, whose data the copy replaces.
    const glm::vec3 where = solver->positions()[static_cast<std::size_t>(at)];
    if (!rope.CopyParticle(solver->OwnerOf(0).actorIndex, slot)) return -1;
    // Moved before it is switched on, so it does not become active at the copied particle's place.
    rope.TeleportParticle(slot, where);
    rope.ActivateParticle(slot);
    return rope.solverIndex(slot);
}

void Player::RemoveParticleAt(engine::Rope& rope, int index) { rope.DeactivateParticle(index); }

void Player::WriteSpheres(float power, const glm::vec4* tint) {
    for (auto& ref : sphereRenderers)
        if (engine::Renderer* r = ref.get()) stretch::Write(*r, mpb, power, tint);
}

void Player::StartSphereStretchFeedback() {
    // A pulse already under way plays on instead of starting over.
    if (stretchRoutine && IsRoutineRunning(stretchRoutine)) return;
    stretchRoutine = StartRoutine(IE_StretchFeedback());
}

void Player::StopSphereStretchFeedback() {
    if (!stretchRoutine) return;
    StopRoutine(stretchRoutine);
    stretchRoutine = {};
    // A pulse stopped halfway would otherwise leave the spheres stretched and tinted.
    WriteSpheres(stretch::kRestPower, &stretch::kRestTint);
}

engine::Routine Player::IE_StretchFeedback() {
    auto write = [this](float power, const glm::vec4* tint) { WriteSpheres(power, tint); };
    co_await stretch::Pulse(write, world().time().fixedStepTime);
    // Forgets the finished pulse, so a later stop finds nothing to do.
    stretchRoutine = {};
}

}  // namespace game
