// The first guidance step of a first run: a hand under the thumb that says "hold and drag", from the
// moment the cover lifts until the player's first drag. Done once, it is saved and never shown again.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/ui/UiRect.hpp"

#include <vector>

namespace game {
class Window;
}

namespace game {

class HoldAndDragHint : public engine::Component {
public:
    // The hint's panel (the hand and its caption), shown through its controller's "isShown".
    engine::Ref<engine::SceneObject> panel;
    // The hand itself, swung side to side as a drag would move it.
    engine::Ref<engine::UiRect> hand;
    // With the HUD, once the opening cover has lifted.
    float showAfterSeconds = 2.0f;
    // Screen pixels of drag that count as the first drag (a full-speed drag is 120).
    float dragDistance = 40.0f;
    // The hand's swing: reference pixels either side, and swings a second.
    float swingWidth = 150.0f;
    float swingsPerSecond = 0.6f;

    bool isShown() const { return shown_; }
    // Whether the step is done: saved as done, or implied by a later step already done.
    static bool StepDone();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Show(bool on);

    std::vector<engine::Ref<Window>> covering_;
    float elapsed_ = 0.0f;
    glm::vec2 handHome_{0.0f};
    bool done_ = false;
    bool shown_ = false;
};

}  // namespace game
