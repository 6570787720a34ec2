// A clip event: a named call, with optional arguments, fired when playback crosses its time.
#pragma once
#include <string>

namespace engine {

struct AnimationEvent {
    // Seconds from the start of the clip.
    float time = 0.0f;
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;
};

}  // namespace engine
