#include "game/economy/Money.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.hpp"
#include "engine/physics/Body.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/ProductFollowTarget.hpp"

namespace game {

Money* Money::CreateNewMoney(const engine::PrefabPtr& billPrefab, engine::Transform& parent) {
    engine::World& world = parent.sceneObject().world();
    const glm::quat flat = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    engine::SceneObject* bill = nullptr;
    if (billPrefab) {
        bill = &world.Clone(billPrefab, parent.worldPosition(), flat, &parent);
    } else {
        bill = &world.CreateObject("Money", &parent.sceneObject());
        bill->transform().SetWorldPosition(parent.worldPosition());
        bill->transform().SetWorldRotation(flat);
        world.Spawn(*bill);
    }
    bill->SetName("Money");
    Money& money = bill->AddComponent<Money>();
    ProductFollowTarget& follow = bill->AddComponent<ProductFollowTarget>();
    money.follow = &follow;
    if (auto* box = bill->Get<engine::BoxCollider>()) {
        box->isTrigger = true;
        money.col = box;
        // A bill moves whenever it flies or follows the player: as a body the physics follows it in a
        // grid of its own instead of rebuilding the static one, and it still pairs as a static collider
        // would, with the player and nothing else of its kind.
        if (!bill->Get<engine::Body>()) {
            auto& body = bill->AddComponent<engine::Body>();
            body.kinematic = true;
            body.SetPairsAsStatic(true);
        }
    }
    return &money;
}

void Money::Initialize() {
    sceneObject().SwitchOn(true);
    if (ProductFollowTarget* f = follow.get()) f->isFollowingTarget = false;
    StopAllRoutines();
    StartRoutine(GoToGoal(kFlightSeconds));
}

engine::Routine Money::GoToGoal(float duration) {
    co_await engine::NextFrame();
    const glm::vec3 start = transform().worldPosition();
    float t = 0.0f;
    co_await engine::NextFrame();
    while (true) {
        // mix lands exactly on the goal at the end, where start + (goal - start) could miss it by a rounding.
        const float k = duration > 0.0f ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
        transform().SetWorldPosition(glm::mix(start, goal, k));
        // Reaching the duration exactly draws the final pose once more and then ends.
        if (t == duration)
            t = duration + 1.0f;
        else
            t = std::min(t + world().time().frameTime(), duration);
        if (t > duration) break;
        co_await engine::NextFrame();
    }
}

void Money::ActivateFollowPlayer(engine::Transform& node) {
    if (ProductFollowTarget* f = follow.get()) {
        f->target = &node;
        f->StartFollow(&node);
    }
}

void Money::OnOverlapStay(engine::Collider& other) {
    ProductFollowTarget* f = follow.get();
    if (!f || !f->isFollowingTarget || !other.sceneObject().HasTag("Player")) return;
    MoneyArea* area = moneyArea.get();
    if (!area) return;
    if (MoneyAreasController* controller = area->controller.get()) controller->RemoveMoneyFromPool(*this);
}

}  // namespace game
