#include "game/flow/NextLevelSection.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/FlyingGems.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/feedback/OpeningBurst.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveKeys.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

namespace {
bool IsPlayer(const engine::Collider& other) { return other.sceneObject().Get<Player>() != nullptr; }
CurrencyCounter* GemCounter() { return UIManager::instance ? UIManager::instance->gemCurrencyCounter.get() : nullptr; }
}  // namespace

std::string NextLevelSection::PriceKey(int levelIndex) {
    return SaveKeys::NextLevelPricePrefix + std::to_string(levelIndex);
}

int NextLevelSection::ChargeAt(int charge, int balance, int remaining) {
    // Compared as floats: the step size outgrows an int long before the balance could.
    const float step = std::pow(10.0f, static_cast<float>(charge / 10));
    const float a = std::min({step, static_cast<float>(balance), static_cast<float>(remaining)});
    return static_cast<int>(a);
}

bool NextLevelSection::CanComplete() const { return level && blockingWall; }

void NextLevelSection::OnSwitchedOn() {
    isInside = false;
    // Without its level the gate has no price of its own to keep, and must not take over another
    // level's: it stays unarmed, storing nothing and charging nothing.
    const Level* l = level.get();
    if (!l) {
        remainingAmountToPay = 0;
        return;
    }
    if (auto* blocker = colliderToIgnoreWhenCompleted.get()) blocker->isTrigger = false;
    const int stored = engine::Prefs::Get().GetInt(PriceKey(l->levelIndex), defaultPricePerLevel);
    // A gate paid in an earlier run completes again here.
    SetRemainingAmount(stored);
}

void NextLevelSection::OnOverlapBegin(engine::Collider& other) {
    // A gate that could never open takes no gems.
    if (remainingAmountToPay >= 1 && CanComplete() && IsPlayer(other)) StartRoutine(IE_ChargeMoney());
}

void NextLevelSection::OnOverlapEnd(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // What was paid stays paid; the next stay starts again from charges of 1.
    isInside = false;
    StopAllRoutines();
}

void NextLevelSection::SetRemainingAmount(int newAmount) {
    remainingAmountToPay = newAmount;
    if (auto* label = floatingSignAmount.get()) label->SetText(std::to_string(remainingAmountToPay));
    if (remainingAmountToPay <= 0) CompleteActivation();
    if (const Level* l = level.get()) engine::Prefs::Get().SetInt(PriceKey(l->levelIndex), remainingAmountToPay);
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
            // Without the gem counter no gem can be taken, so nothing may be knocked off the price; a
            // gate that lost its wall or level meanwhile could not open for what it took.
            if (!counter || !CanComplete()) co_return;
            const int charge = ChargeAt(k, g, remainingAmountToPay);
            counter->ChangeCurrency(-charge);
            FeelCharge();
            g = SaveManager::LoadCurrency(Currency::Premium);
            SetRemainingAmount(remainingAmountToPay - charge);
            t -= kChargeInterval;
            ++k;
            // Completion has stopped this routine; it must not charge again in this frame. Only a gate
            // paid here and now is felt: one paid in an earlier run opens quietly as the level loads.
            if (IsComplete) {
                FeelOpening();
                co_return;
            }
            // An empty balance would only make charges of 0.
            if (g < 1) break;
        }
        co_await engine::NextFrame();
        t += world().time().frameTime();
        if (g < 1) co_return;
    }
}

glm::vec3 NextLevelSection::SignPoint() const {
    if (const engine::Text* label = floatingSignAmount.get()) return label->transform().worldPosition();
    return transform().worldPosition();
}

void NextLevelSection::FeelCharge() {
    if (AudioManager* audio = AudioManager::instance) audio->TriggerAudioClip(GATE_CHARGE, kChargeVolume);
    if (FlyingGems* flights = FlyingGems::instance.get()) flights->ToWorld(SignPoint());
}

void NextLevelSection::FeelOpening() {
    if (HapticsManager* haptics = HapticsManager::Instance) haptics->TriggerHaptic(HapticsManager::GATE_OPEN);
    if (AudioManager* audio = AudioManager::instance) audio->TriggerAudioClip(GATE_OPENING, -1.0f);
    // Where the wall stood, at the height of its middle.
    if (OpeningBurst* burst = OpeningBurst::instance.get())
        burst->Play(blockingWall ? blockingWall->transform().worldPosition() : transform().worldPosition());
}

void NextLevelSection::CompleteActivation() {
    // Without its wall the passage cannot open, so the gate neither lets the player through nor moves
    // the level on; a remainder of 0 is kept, and the gate completes on a later enable once it has one.
    if (!CanComplete()) return;
    IsComplete = true;
    StopAllRoutines();
    if (auto* sign = floatingSign.get()) sign->SetBool("isShown", false);
    if (auto* blocker = colliderToIgnoreWhenCompleted.get()) blocker->isTrigger = true;
    blockingWall->SwitchWallActive(true);
    const int target = level->levelIndex + 1;
    if (SaveManager::LoadCurrentLevel() < target) SaveManager::SaveCurrentLevel(target);
}

}  // namespace game
