// An on-screen counter of one currency, and the one way the game changes a balance: a change adds to
// the saved balance at once and the label counts from the old balance to the new one.
#pragma once
#include "engine/ui/Text.hpp"
#include "game/save/SaveEnums.hpp"
#include "game/ui/Window.hpp"

namespace game {

class CurrencyCounter : public Window {
public:
    Currency myCurrrency = Currency::Regular;
    float stepsDuration = 1.0f;
    engine::Ref<engine::Text> txtCurrency;

    void ChangeCurrency(int amount);
    void ChangeTotalCurrency(int total);
    // The delay is not applied; these behave as the forms without it.
    void ChangeCurrency(int amount, float delay);
    void ChangeTotalCurrency(int total, float delay);

    engine::Routine IETextSteps(engine::Ref<engine::Text> text, int from, int to);
    engine::Routine IETextSteps(engine::Ref<engine::Text> text, int from, int to, float delay);

    void OnFirstFrame() override;

    // The number shown `timer` seconds into a count from `from` to `to`.
    static int StepValue(int from, int to, float timer, float duration);
};

}  // namespace game
