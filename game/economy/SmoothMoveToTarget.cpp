#include "game/economy/SmoothMoveToTarget.hpp"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/FlyingGems.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

void SmoothMoveToTarget::OnOverlapBegin(engine::Collider& other) {
    if (isFollowingTarget || !other.sceneObject().HasTag(kCollectorTag)) return;
    StartRoutine(DelayFollow(engine::Ref<engine::Transform>(other.transform())));
}

engine::Routine SmoothMoveToTarget::DelayFollow(engine::Ref<engine::Transform> other) {
    co_await engine::WaitSeconds(kFollowDelay);
    if (engine::Transform* collector = other.get()) StartFollow(*collector);
}

void SmoothMoveToTarget::StartFollow(engine::Transform& newTarget) {
    target = &newTarget;
    totalDistance = glm::distance(transform().worldPosition(), newTarget.worldPosition());
    isFollowingTarget = true;
}

void SmoothMoveToTarget::OnFrame() {
    if (!isFollowingTarget) return;
    const engine::Transform* collector = target.get();
    if (!collector) {
        // The collector is gone: the gem rests where it is and can be picked up again.
        isFollowingTarget = false;
        return;
    }
    engine::Random& random = world().random();
    const glm::vec3 to = collector->worldPosition();
    const glm::vec3 aim{random.Range(to.x - _randomPosRange, to.x + _randomPosRange), to.y,
                        random.Range(to.z - _randomPosRange, to.z + _randomPosRange)};
    const glm::vec3 from = transform().worldPosition();
    const float d = glm::distance(from, aim);
    // The gem leaves at 40% of top speed and reaches it as it closes in; never slower than that floor.
    const float closed = totalDistance > 0.0f ? 1.0f - d / totalDistance : 1.0f;
    currentSpeed = maxSpeed * std::clamp(closed, kMinSpeedFactor, 1.0f);
    const glm::vec3 direction = d > 0.00001f ? (aim - from) / d : glm::vec3(0.0f);
    // World space: a rotated gem must still fly at its collector.
    transform().SetWorldPosition(from + direction * currentSpeed * world().time().frameTime());
    if (d < kPickupDistance) Collect();
}

void SmoothMoveToTarget::Collect() {
    isFollowingTarget = false;
    FlyingGems* flights = FlyingGems::instance.get();
    if (UIManager::instance && UIManager::instance->gemCurrencyCounter) {
        CurrencyCounter& counter = *UIManager::instance->gemCurrencyCounter;
        // The gem is counted at once, but the counter pulses when the gem seen flying up reaches it.
        if (flights) counter.HoldPulse();
        counter.ChangeCurrency(1);
    } else
        SaveManager::SaveCurrency(Currency::Premium, 1);  // no counter to show it, but the gem is kept
    if (AudioManager::instance) AudioManager::instance->TriggerAudioClip(GEM_PICKUP, -1.0f);
    if (flights) flights->ToCounter(transform().worldPosition());
    sceneObject().SwitchOn(false);
}

void SmoothMoveToTarget::TargetArrived() {
    isFollowingTarget = false;
    for (const Arrived& listener : OnArrived)
        if (listener) listener();
    StartRoutine(ArrivalBehaviour());
}

engine::Routine SmoothMoveToTarget::ArrivalBehaviour() {
    co_await engine::WaitSeconds(kDestroyDelay);
    world().Destroy(sceneObject());
}

}  // namespace game
