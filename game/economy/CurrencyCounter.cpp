#include "game/economy/CurrencyCounter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

int CurrencyCounter::StepValue(int from, int to, float timer, float duration) {
    const float t = duration > 0.0f ? std::clamp(timer / duration, 0.0f, 1.0f) : 1.0f;
    // In double: a float cannot hold every int (2,147,483,600 rounds past the largest), and the
    // difference of two ints may not fit in one.
    const double value = static_cast<double>(from) + (static_cast<double>(to) - static_cast<double>(from)) * t;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(std::min(from, to)), static_cast<double>(std::max(from, to))));
}

float CurrencyCounter::PulseShape(float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    return std::sin(u * 3.14159265f);
}

void CurrencyCounter::StartPulse() {
    engine::Text* label = txtCurrency.get();
    if (!label) return;
    if (!isPulsing()) {
        restColor_ = label->color;
        pulseTimer_ = 0.0f;
    } else if (pulseTimer_ > pulseSeconds * 0.5f) {
        // A change while settling swells it again from where it stands, so a stream of changes keeps
        // it up without a jump back to rest.
        pulseTimer_ = pulseSeconds - pulseTimer_;
    }
    ApplyPulse();
}

void CurrencyCounter::ApplyPulse() {
    engine::Text* label = txtCurrency.get();
    if (!label) return;
    const float k = isPulsing() && pulseSeconds > 0.0f ? PulseShape(pulseTimer_ / pulseSeconds) : 0.0f;
    label->transform().SetScale(glm::vec3(1.0f + pulseGrow * k, 1.0f + pulseGrow * k, 1.0f));
    label->color = restColor_ + (flashColor - restColor_) * k;
}

void CurrencyCounter::OnFrame() {
    if (!isPulsing()) return;
    pulseTimer_ += world().time().frameTime();
    ApplyPulse();
}

void CurrencyCounter::ChangeCurrency(int amount) {
    int from = SaveManager::LoadCurrency(myCurrrency);
    int to = SaveManager::SaturatingAdd(from, amount);
    // A held pulse belongs to this change, whatever it comes to.
    if (heldPulses_ > 0)
        --heldPulses_;
    else if (to != from)
        StartPulse();
    StartRoutine(IETextSteps(txtCurrency, from, to));
    SaveManager::SaveCurrency(myCurrrency, amount);
}

void CurrencyCounter::ChangeTotalCurrency(int total) {
    if (total != SaveManager::LoadCurrency(myCurrrency)) StartPulse();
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
