// Process-wide statics (singletons, cross-component flags) register a reset here so a test can
// start from the state of a fresh process.
#pragma once
#include <functional>

namespace engine {

class Statics {
public:
    static void RegisterReset(std::function<void()> reset);
    static void ResetAll();
};

// Put one at namespace scope next to the static it resets.
struct StaticReset {
    explicit StaticReset(std::function<void()> reset) { Statics::RegisterReset(std::move(reset)); }
};

}  // namespace engine
