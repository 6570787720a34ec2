#include "game/economy/CurrencyCounter.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

int CurrencyCounter::StepValue(int from, int to, float timer, float duration) {
    float t = duration > 0.0f ? std::clamp(timer / duration, 0.0f, 1.0f) : 1.0f;
    float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
    return static_cast<int>(value);
}

void CurrencyCounter::ChangeCurrency(int amount) {
    int from = SaveManager::LoadCurrency(myCurrrency);
    int to = amount + SaveManager::LoadCurrency(myCurrrency);
    StartRoutine(IETextSteps(txtCurrency, from, to));
    SaveManager::SaveCurrency(myCurrrency, amount);
}

void CurrencyCounter::ChangeTotalCurrency(int total) {
    StartRoutine(IETextSteps(txtCurrency, SaveManager::LoadCurrency(myCurrrency), total));
    SaveManager::SaveTotalCurrency(myCurrrency, total);
}

void CurrencyCounter::ChangeCurrency(int amount, float /*delay*/) { ChangeCurrency(amount); }
void CurrencyCounter::ChangeTotalCurrency(int total, float /*delay*/) { ChangeTotalCurrency(total); }

void CurrencyCounter::OnFirstFrame() { ChangeTotalCurrency(SaveManager::LoadCurrency(myCurrrency)); }

engine::Routine CurrencyCounter::IETextSteps(engine::Ref<engine::Text> text, int from, int to) {
    float timer = 0.0f;
    while (timer < stepsDuration) {
        if (engine::Text* label = text.get()) label->SetText(std::to_string(StepValue(from, to, timer, stepsDuration)));
        timer += world().time().frameTime();
        co_await engine::NextFrame();
    }
    if (engine::Text* label = text.get()) label->SetText(std::to_string(to));
}

engine::Routine CurrencyCounter::IETextSteps(engine::Ref<engine::Text> text, int from, int to, float /*delay*/) {
    co_await IETextSteps(std::move(text), from, to);
}

}  // namespace game
