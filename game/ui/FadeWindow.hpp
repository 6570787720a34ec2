// The full-screen cover: covers the screen, runs an action while it is covered, uncovers, then runs
// an end action. The game opens behind it, with the game's name on it.
#pragma once
#include <functional>
#include <glm/glm.hpp>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Window.hpp"

namespace game {

class FadeWindow : public Window {
public:
    engine::Ref<engine::Image> image;
    // The game's name on the cover; it fades in and out with the cover.
    engine::Ref<engine::Text> title;
    // The two waits of the cycle together; each is half of it.
    float fadeTime = 1.0f;
    // One-shot: each is cleared right after it runs.
    std::function<void()> midAction;
    std::function<void()> endAction;

    glm::vec4 fadeColor() const;
    void SetFadeColor(glm::vec4 color);

    void OnCreate() override;
    void OnLateFrame() override;
    engine::Routine IEShow() override;
};

}  // namespace game
