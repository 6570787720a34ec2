// One bill: flies from where it was made onto its place in a money stack, and can be pulled after the
// player. Bills are pooled by the stacks' controller and switched off rather than destroyed.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/physics/Collider.hpp"

namespace game {

class MoneyArea;
class ProductFollowTarget;

class Money : public engine::Component {
public:
    static constexpr float kFlightSeconds = 0.2f;

    int value = 0;
    engine::Ref<MoneyArea> moneyArea;
    engine::Ref<ProductFollowTarget> follow;
    engine::Ref<engine::BoxCollider> col;
    // Where the flight onto the stack ends, in world space.
    glm::vec3 goal{0.0f};
    // How many times the bill is in a stack's list (kept by MoneyArea), so taking a bill that is on no
    // stack off one costs nothing.
    int stackEntries = 0;

    // A new bill from the template under `parent`, at its position and lying flat (turned -90 degrees
    // about x). Without a template the bill is a bare object, so a stack still counts it.
    static Money* CreateNewMoney(const engine::PrefabPtr& billPrefab, engine::Transform& parent);

    // Switches the bill on and starts the flight to `goal` afresh.
    void Initialize();
    // Waits two frames, then eases from where the bill is to `goal` over `duration` seconds of frame time.
    engine::Routine GoToGoal(float duration);
    void ActivateFollowPlayer(engine::Transform& node);

    // A bill that reaches the player while following it is gone without paying: the claim pays instead.
    void OnOverlapStay(engine::Collider& other) override;
};

}  // namespace game
