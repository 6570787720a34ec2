// Sliders: a value between a minimum and a maximum, set by code or dragged left to right by a finger
// across the slider's rectangle. Depends on the core and the canvas groups.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    // Called with the new value whenever it changes, by code or by a finger.
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers).
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Interactable, active and enabled, and every canvas group above it lets it be dragged.
    bool IsInteractable() const;

private:
    float Constrain(float v) const;
    float value_ = 0.0f;
};

}  // namespace engine
