// The wall that closes the road to the next field: its authored animation opens it (started by the
// trigger "Open"), its shader follows the animated opening amount, and its stop sign fades in or out
// with the wall's state.
#pragma once
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/render/Renderer.hpp"

namespace game {

class BlockingWall : public engine::Component {
public:
    // Kept for the authored prefab; the wall plays no sound of its own.
    engine::AudioClipPtr openGateClip;
    // Kept for authored hookups; the wall never calls it.
    engine::Ref<engine::Component> scriptThatWillActivate;
    // The last state given to the wall.
    bool wallActive = false;
    // The sign fade last started.
    engine::RoutineHandle fadeSign;
    // Its shader reads "_OpenValue".
    engine::Ref<engine::Renderer> wallRenderer;
    // 0..1; keyed by the wall's opening clip, never written by code.
    float roadBlockOpenValue = 0.0f;
    // Whether the wall keeps its active state when enabled.
    bool startsActive = true;

    static constexpr float kSignFadeSeconds = 0.25f;

    bool WallActive() const { return wallActive; }

    void SwitchWallActive(bool activate);
    void SwitchWallActivate() { SwitchWallActive(true); }
    void SwitchWallDeactivate() { SwitchWallActive(false); }
    // The int form suits animation events, which pass one; it is ignored.
    void SwitchWallDeactivate(int /*ignored*/) { SwitchWallActive(false); }

    engine::Routine IE_FadeStopSign(bool show, float duration);

    void OnSwitchedOn() override;
    void OnFrame() override;
    bool SetAnimatedFloat(const std::string& property, float value) override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

private:
    engine::PropertyBlock block_;
};

}  // namespace game
