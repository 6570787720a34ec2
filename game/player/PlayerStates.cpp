/*
 * Switches the character between standing and running by the length of the drag vector. The
 * running state turns the body and sets its velocity before it checks for a released drag. A
 * change makes a new state object, so what must outlive it, such as the turn velocity, is kept on
 * the player.
 */
#include "game/player/PlayerStates.hpp"

#include <memory>

#include "engine/core/World.hpp"
#include "engine/physics/Body.hpp"
#include "engine/view/Camera.hpp"
#include "game/player/Player.hpp"
#include "game/player/PlayerMotion.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

void PlayerStateIdle::EntryAction() {
    if (engine::Animator* a = player->characterAnmtr.get()) a->SetBool("Running", false);
}

void PlayerStateIdle::ContinuousAction() {
    if (glm::length(player->PlayerSpeed()) > 0.0f) player->SetState(std::make_unique<PlayerStateRunning>(*player));
}

void PlayerStateRunning::EntryAction() {
    player->isMoving = true;
    if (engine::Animator* a = player->characterAnmtr.get()) a->SetBool("Running", true);
}

void PlayerStateRunning::ContinuousAction() {
    RunningStep();
    // SetState drops this object: nothing may touch it afterwards.
    if (glm::length(player->PlayerSpeed()) == 0.0f) player->SetState(std::make_unique<PlayerStateIdle>(*player));
}

void PlayerStateRunning::RunningStep() {
    glm::vec3 direction = motion::DragDirection(player->PlayerSpeed());
    // The direction has length 1 or 0, so this stops only drags too short to have a heading;
    // without it the character would turn to the camera's yaw.
    if (glm::length(direction) < 0.1f) return;
    engine::Camera* camera = engine::Camera::main(player->world());
    float cameraYaw = camera ? camera->transform().worldAngles().y : 0.0f;
    float target = motion::TargetHeading(direction, cameraYaw);
    engine::Transform& body = player->transform();
    float current = body.worldAngles().y;
    float goal = motion::ShortestGoal(current, target);
    float heading = motion::SmoothTurn(current, goal, player->turnSmoothVelocity, player->turnSmoothTime,
                                       player->world().time().frameTime());
    body.SetWorldRotation(glm::angleAxis(glm::radians(heading), glm::vec3(0.0f, 1.0f, 0.0f)));
    // Without a hose the character runs freely.
    const RopeLengthChecker* hose = player->vacuum ? player->vacuum->ropeLengthChecker.get() : nullptr;
    bool allowed = !hose || hose->playerAbleToMove;
    // A hose that holds the player still lets the body turn above, but leaves its velocity
    // unwritten.
    if (!allowed) return;
    // Velocity follows the target, not the smoothed heading, so the character runs the new way at
    // once while the body is still turning.
    if (engine::Body* rb = player->rbody.get()) rb->velocity = motion::RunVelocity(target, player->speed);
}

}  // namespace game
