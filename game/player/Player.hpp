// The player character: turns finger drags into a drag vector (the floating joystick), runs the
// movement states once a frame, keeps the hose trigger volumes in step with the hose length, releases
// suction spheres while sand is sucked, and flashes the spheres while the hose is over-stretched.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Body.hpp"
#include "engine/render/Renderer.hpp"
#include "game/player/PlayerStates.hpp"

namespace engine {
class Rope;
}

namespace game {

class SellArea;
class VacuumManager;

class Player : public engine::Component {
public:
    static Player* instance;

    std::vector<std::string> stateHistory;
    engine::Ref<SellArea> currentSellArea;
    engine::Ref<engine::Transform> sphereParent;
    engine::Ref<engine::Transform> triggerParent;
    std::vector<engine::Ref<engine::Renderer>> sphereRenderers;
    engine::PropertyBlock mpb;
    // Seconds between two suction spheres; set by the scene.
    float sphereRythm = 0.0f;
    engine::Ref<engine::Body> rbody;
    float turnSmoothTime = 0.1f;
    float turnSmoothVelocity = 0.0f;
    float speed = 4.0f;
    glm::vec2 movementInitPos{0.0f};
    // Off until the scene lets the character be steered.
    bool canMove = false;
    bool isMoving = false;
    bool isTapped = false;
    bool isSubscribed = false;
    engine::Ref<engine::Animator> characterAnmtr;
    engine::Ref<VacuumManager> vacuum;

    PlayerStateBase* CurrentState() const { return currentState.get(); }
    // Runs the old state's exit and the new one's entry; adds nothing to the history.
    void SetCurrentState(std::unique_ptr<PlayerStateBase> state);
    void SetState(std::unique_ptr<PlayerStateBase> newState);

    glm::vec2 PlayerSpeed() const { return playerSpeed; }
    // Also moves the joystick knob.
    void SetPlayerSpeed(glm::vec2 value);

    static bool IsAbsorbing() { return isAbsorbing; }
    static void SetIsAbsorbing(bool value) { isAbsorbing = value; }
    static int RopeLenght() { return ropeLength; }
    // A new value adds or removes hose trigger volumes first.
    static void SetRopeLenght(int value);

    void Init();
    void SubscribeTouch();
    void UnsubscribeTouch();
    void HandleFingerDown(const engine::Finger& finger);
    virtual void HandleFingerUp(const engine::Finger& finger);
    virtual void HandleFingerUpdate(const engine::Finger& finger);

    void StartSphereStretchFeedback();
    void StopSphereStretchFeedback();
    engine::Routine IE_StretchFeedback();

    // Hose helpers.
    void ActivateTriggers(int previousSize, int nextSize);
    engine::Routine CreateSpheres();
    // Brings the rope's next free particle to life where its particle `index` is, outside the chain of
    // elements; answers its solver index, or -1 when the rope has no free particle there.
    int AddParticleAt(engine::Rope& rope, int index);
    void RemoveParticleAt(engine::Rope& rope, int index);

    void OnCreate() override;
    void OnSwitchedOn() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnRemoved() override;

private:
    void PlaceTriggers();
    void WriteSpheres(float power, const glm::vec4* tint);

    std::unique_ptr<PlayerStateBase> currentState;
    // A state that asked to be replaced while its own action ran; dropped after the action returns.
    std::unique_ptr<PlayerStateBase> retiredState;
    glm::vec2 playerSpeed{0.0f};
    engine::RoutineHandle stretchRoutine;
    engine::Input::HandlerId handlers[3] = {0, 0, 0};
    // PlaceTriggers' coordinates and positions, kept from frame to frame.
    std::vector<float> triggerCoordinates;
    std::vector<glm::vec3> triggerPositions;
    static bool isAbsorbing;
    static int ropeLength;
};

}  // namespace game
