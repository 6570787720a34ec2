// Slider values: clamping, rounding, notifying.
// Depends on the canvas groups.
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.hpp"

namespace engine {

// Sorting the limits first lets a slider run from a high minimum to a low maximum; std::clamp
// requires lo <= hi.
float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

void Slider::SetValue(float v) {
    const float before = value_;
    value_ = Constrain(v);
    // Compared after constraining, so pushing past an end already reached calls nobody. The
    // handlers are copied because one may change the list while it runs.
    if (value_ == before) return;
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h) h(value_);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: from 10 to 0, a value of 4 gives
    // 0.6.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

bool Slider::IsInteractable() const { return interactable && isRunning() && GroupStateOf(sceneObject()).interactable; }

}  // namespace engine
