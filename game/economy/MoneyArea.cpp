#include "game/economy/MoneyArea.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/economy/Money.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/MoneyPlaces.hpp"
#include "game/economy/SellManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

int MoneyArea::noPlaces() const {
    const MoneyPlaces* places = placesController.get();
    const int count = places ? static_cast<int>(places->places.size()) : 0;
    return std::max(1, count);
}

int MoneyArea::capacity() const {
    const MoneyAreasController* c = controller.get();
    return (c ? c->maxMoneyFloorsPerArea : kDefaultFloors) * noPlaces();
}

bool MoneyArea::isFull() const { return static_cast<int>(moneyInThisStack.size()) >= capacity(); }

engine::Transform* MoneyArea::PlaceAt(int index) const {
    const MoneyPlaces* places = placesController.get();
    if (places && index < static_cast<int>(places->places.size()))
        if (engine::Transform* place = places->places[static_cast<std::size_t>(index)].get()) return place;
    return &transform();
}

void MoneyArea::AssignMoneyToThisStack(Money& bill) {
    const int k = static_cast<int>(moneyInThisStack.size());
    const int p = noPlaces();
    const int floor = k / p;
    bill.goal = PlaceAt(k % p)->worldPosition() + glm::vec3(0.0f, static_cast<float>(floor) * kFloorHeight, 0.0f);
    bill.Initialize();
    moneyInThisStack.emplace_back(&bill);
    ++bill.stackEntries;
}

void MoneyArea::RemoveMoneyFromList(Money& money) {
    // A bill on no stack (a claim took it off already) costs nothing; one on top is taken off at once.
    if (money.stackEntries == 0) return;
    auto& list = moneyInThisStack;
    if (money.stackEntries == 1 && !list.empty() && list.back() == &money) {
        list.pop_back();
        money.stackEntries = 0;
        return;
    }
    const std::size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const engine::Ref<Money>& m) { return m == &money; }),
               list.end());
    money.stackEntries -= static_cast<int>(before - list.size());
}

void MoneyArea::OnOverlapBegin(engine::Collider& other) {
    if (individualStackBeingClaimed || moneyInThisStack.empty() || !other.sceneObject().HasTag("Player")) return;
    claim = StartRoutine(IE_ClaimMoney());
    if (SaveManager::IsTutorialDone(Tutorial::Money)) return;
    SaveManager::SaveTutorialState(Tutorial::Money, true);
    TargetingLineRenderer* line = GameManager::line();
    if (!line) return;
    line->sceneObject().SwitchOn(false);
    if (SaveManager::IsTutorialDone(Tutorial::Upgrades)) return;
    // The next step of the guidance is spending the money.
    line->sceneObject().SwitchOn(true);
    const MoneyAreasController* c = controller.get();
    const SellManager* manager = c ? c->manager.get() : nullptr;
    line->target = manager ? manager->upgradeArea : engine::Ref<engine::Transform>();
}

void MoneyArea::OnSwitchedOff() {
    // Switching the stack off ends its claim midway; left set, the flag would refuse every later claim
    // and the bills still on the stack could never be claimed.
    if (!IsRoutineRunning(claim)) individualStackBeingClaimed = false;
}

engine::Routine MoneyArea::IE_ClaimMoney() {
    individualStackBeingClaimed = true;
    float elapsed = 0.0f;
    while (!moneyInThisStack.empty()) {
        co_await engine::NextFrame();
        elapsed += world().time().frameTime();
        while (elapsed >= timeInSecondsBetweenSendingMoney && !moneyInThisStack.empty()) {
            Money* bill = moneyInThisStack.back().get();
            // Taken off this stack first, whatever the bill says it belongs to, so the claim always ends.
            moneyInThisStack.pop_back();
            if (bill) --bill->stackEntries;
            if (bill) {
                // Without the interface there is nowhere to credit to; the stack still empties.
                UIManager* ui = UIManager::instance;
                if (CurrencyCounter* counter = ui ? ui->normalCurrencyCounter.get() : nullptr)
                    counter->ChangeCurrency(bill->value);
                if (MoneyAreasController* c = controller.get())
                    c->RemoveMoneyFromPool(*bill);
                else
                    bill->sceneObject().SwitchOn(false);
            }
            if (moneyInThisStack.size() % kBillsPerPuff == 0)
                if (engine::ParticleSystem* ps = particles.get()) ps->Emit(1);
            elapsed -= timeInSecondsBetweenSendingMoney;
        }
    }
    individualStackBeingClaimed = false;
    co_await engine::NextFrame();
}

}  // namespace game
