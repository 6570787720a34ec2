#include "engine/ui/Canvas.hpp"

#include <algorithm>

namespace engine {

bool Image::SetAnimatedFloat(const std::string& property, float value) {
    static const char* const kChannels[] = {"color.r", "color.g", "color.b", "color.a"};
    for (int i = 0; i < 4; ++i)
        if (property == kChannels[i]) {
            color[i] = value;
            return true;
        }
    return false;
}

bool CanvasGroup::SetAnimatedFloat(const std::string& property, float value) {
    if (property != "alpha") return false;
    alpha = std::clamp(value, 0.0f, 1.0f);
    return true;
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Handlers may add handlers; run the ones present at the press.
    auto handlers = onClick;
    for (auto& h : handlers)
        if (h) h();
    return true;
}

void Slider::SetValue(float v) { value_ = std::clamp(v, minValue, maxValue); }

}  // namespace engine
