// Says out loud what a hose at its full length only lets the player feel: while the carried hose is
// stretched to its reach it flashes and then glows in its warning colour, and a short hint says that the hose-length
// upgrade reaches further (unless the hose is already at its longest).
#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Renderer.hpp"

namespace game {

class ReachHint : public engine::Component {
public:
    // The name of the hose renderer's value that the look turns into the warning colour: 1 at full reach.
    static constexpr const char* kWarningProperty = "_AtFullReach";

    // The hint's panel, shown through its controller's "isShown".
    engine::Ref<engine::SceneObject> panel;
    // The hint stays up this long after the hose comes off its reach, so it can be read.
    float lingerSeconds = 2.5f;
    // As the hose comes to its reach its warning colour flashes a few times, then holds.
    float flashSeconds = 1.2f;
    float flashPeriod = 0.3f;
    float flashLow = 0.3f;
    // The warning value `age` seconds after the hose came to its reach.
    float WarningAt(float age) const;

    bool isShown() const { return shown_; }
    bool atFullReach() const { return atReach_; }

    void OnLateFrame() override;

private:
    void Show(bool on);

    engine::Ref<engine::Renderer> warned_;
    float sinceReach_ = 1e9f;
    float reachAge_ = 0.0f;
    bool atReach_ = false;
    bool shown_ = false;
};

}  // namespace game
