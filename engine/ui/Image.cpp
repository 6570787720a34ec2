// Image colour channels for animation clips.
// Depends on nothing beyond the component.
#include "engine/ui/Image.hpp"

namespace engine {

bool SetColorChannel(glm::vec4& color, const std::string& property, float value) {
    static const char* const kChannels[] = {"color.r", "color.g", "color.b", "color.a"};
    for (int i = 0; i < 4; ++i)
        if (property == kChannels[i]) {
            color[i] = value;
            return true;
        }
    return false;
}

bool Image::SetAnimatedFloat(const std::string& property, float value) {
    return SetColorChannel(color, property, value);
}

}  // namespace engine
