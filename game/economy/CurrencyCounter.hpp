// An on-screen counter of one currency, and the one way the game changes a balance: a change adds to
// the saved balance at once and the label counts from the old balance to the new one. Each change
// also makes the counter pulse: it swells and flashes, then settles back to rest.
#pragma once
#include <glm/glm.hpp>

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
    void OnFrame() override;

    float pulseSeconds = 0.35f;
    // How much bigger the counter is at the pulse's height, and the colour it flashes to.
    float pulseGrow = 0.22f;
    glm::vec4 flashColor{1.0f, 0.86f, 0.25f, 1.0f};
    bool isPulsing() const { return pulseTimer_ < pulseSeconds; }
    // The pulse's strength, 0 at rest and 1 at its height, a share `t` (0..1) through it.
    static float PulseShape(float t);
    // Pulses now, as a change does.
    void Pulse() { StartPulse(); }
    // The next change does not pulse: something on its way to the counter (a gem flying up from the
    // world) pulses it when it lands, through Pulse.
    void HoldPulse() { ++heldPulses_; }
    int heldPulses() const { return heldPulses_; }

    // The number shown `timer` seconds into a count from `from` to `to`.
    static int StepValue(int from, int to, float timer, float duration);

private:
    void StartPulse();
    void ApplyPulse();

    float pulseTimer_ = 1e9f;
    int heldPulses_ = 0;
    glm::vec4 restColor_{1.0f};
};

}  // namespace game
