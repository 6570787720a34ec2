#include "game/flow/NextLevelSection.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

namespace {
bool IsPlayer(const engine::Collider& other) { return other.sceneObject().Get<Player>() != nullptr; }
CurrencyCounter* GemCounter() { return UIManager::instance ? UIManager::instance->gemCurrencyCounter.get() : nullptr; }
}  // namespace

std::string NextLevelSection::PriceKey(int levelIndex) { return "NextLevelPriceOnLevel" + std::to_string(levelIndex); }

int NextLevelSection::ChargeAt(int charge, int balance, int remaining) {
    // Compared as floats: the step size outgrows an int long before the balance could.
    const float step = std::pow(10.0f, static_cast<float>(charge / 10));
    const float a = std::min({step, static_cast<float>(balance), static_cast<float>(remaining)});
    return static_cast<int>(a);
}

int NextLevelSection::LevelIndex() const {
    // A gate without its level still keeps one price: the first level's.
    const Level* l = level.get();
    return l ? l->levelIndex : 0;
}

void NextLevelSection::OnEnable() {
    if (auto* blocker = colliderToIgnoreWhenCompleted.get()) blocker->isTrigger = false;
    const int stored = engine::Prefs::Get().GetInt(PriceKey(LevelIndex()), defaultPricePerLevel);
    // A gate paid in an earlier run completes again here.
    SetRemainingAmount(stored);
    isInside = false;
}

void NextLevelSection::OnTriggerEnter(engine::Collider& other) {
    if (remainingAmountToPay >= 1 && IsPlayer(other)) StartRoutine(IE_ChargeMoney());
}

void NextLevelSection::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // What was paid stays paid; the next stay starts again from charges of 1.
    isInside = false;
    StopAllRoutines();
}

void NextLevelSection::SetRemainingAmount(int newAmount) {
    remainingAmountToPay = newAmount;
    if (auto* label = floatingSignAmount.get()) label->SetText(std::to_string(remainingAmountToPay));
    if (remainingAmountToPay <= 0) CompleteActivation();
    engine::Prefs::Get().SetInt(PriceKey(LevelIndex()), remainingAmountToPay);
}

engine::Routine NextLevelSection::IE_ChargeMoney() {
    co_await engine::NextFrame();
    isInside = true;
    float t = 0.0f;
    int k = 0;
    int g = SaveManager::LoadCurrency(Currency::Premium);
    if (g < 1) co_return;
    while (true) {
        while (t >= kChargeInterval) {
            CurrencyCounter* counter = GemCounter();
            // Without the gem counter no gem can be taken, so nothing may be knocked off the price.
            if (!counter) co_return;
            const int charge = ChargeAt(k, g, remainingAmountToPay);
            counter->ChangeCurrency(-charge);
            g = SaveManager::LoadCurrency(Currency::Premium);
            SetRemainingAmount(remainingAmountToPay - charge);
            t -= kChargeInterval;
            ++k;
            // Completion has stopped this routine; it must not charge again in this frame.
            if (IsComplete) co_return;
            // An empty balance would only make charges of 0.
            if (g < 1) break;
        }
        co_await engine::NextFrame();
        t += world().time().frameTime();
        if (g < 1) co_return;
    }
}

void NextLevelSection::CompleteActivation() {
    IsComplete = true;
    StopAllRoutines();
    if (auto* sign = floatingSign.get()) sign->SetBool("isShown", false);
    if (auto* blocker = colliderToIgnoreWhenCompleted.get()) blocker->isTrigger = true;
    // Without its wall the gate still lets the player through and moves the level on.
    if (auto* wall = blockingWall.get()) wall->SwitchWallActive(true);
    const int target = level ? level->levelIndex + 1 : 1;
    if (SaveManager::LoadCurrentLevel() < target) SaveManager::SaveCurrentLevel(target);
}

}  // namespace game
