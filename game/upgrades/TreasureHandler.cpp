#include "game/upgrades/TreasureHandler.hpp"

#include "engine/core/World.hpp"
#include "game/save/SaveManager.hpp"
#include "game/util/SmallBehaviours.hpp"

namespace game {

void TreasureHandler::OnSwitchedOn() {
    canPickUp = !SaveManager::IsCollectionItemAquired(static_cast<int>(treasureType));
    // Level sections are switched off and on as the player moves; the model is made only once.
    if (!hasAppeared) Appear();
    if (!canPickUp) sceneObject().SwitchOn(false);
}

void TreasureHandler::Appear() {
    // Counted as appeared even without a model, so a gap in the template list is not retried on
    // every activation.
    hasAppeared = true;
    const int index = static_cast<int>(treasureType);
    if (index < 0 || index >= static_cast<int>(treasures.size())) return;
    const engine::PrefabPtr& prefab = treasures[static_cast<std::size_t>(index)];
    if (!prefab || !prefab->build) return;

    engine::SceneObject& model = world().Clone(prefab, &transform());
    model.transform().SetAngles({0.0f, kModelYaw, 0.0f});

    auto* relay = model.Get<AnimationEvent>();
    if (!relay) relay = &model.AddComponent<AnimationEvent>();
    relay->actionsList.push_back([self = engine::Ref<TreasureHandler>(this)] {
        if (TreasureHandler* handler = self.get()) handler->SetEndParticles();
    });

    anim = model.Get<engine::Animator>();
    if (engine::Animator* a = anim.get()) a->controller = animator;
}

void TreasureHandler::Disappear() {
    // A second contact or a stale pickup must not replay the removal.
    if (!canPickUp) return;
    if (engine::Animator* a = anim.get()) a->RaiseFlag("Dissappear");
    canPickUp = false;
    // The delay lets the removal play; a handler that is not running has nothing to show, and is
    // switched off at once rather than left to a routine that could not start.
    if (isRunning())
        StartRoutine(IE_DelayDeactivation());
    else
        sceneObject().SwitchOn(false);
}

void TreasureHandler::SetEndParticles() {
    engine::Transform& self = transform();
    if (self.childCount() > 0) self.GetChild(0)->sceneObject().SwitchOn(false);
    if (self.childCount() > 1) self.GetChild(1)->sceneObject().SwitchOn(true);
}

engine::Routine TreasureHandler::IE_DelayDeactivation() {
    co_await engine::WaitSeconds(kDeactivationDelay);
    sceneObject().SwitchOn(false);
}

}  // namespace game
