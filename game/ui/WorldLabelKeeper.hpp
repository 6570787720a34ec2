// Keeps a label that stands in the world out from under the HUD and inside the screen's safe area.
// A pinned label (the sand's progress) slides into the free part of the screen and stays readable
// while its field is in view; any other label (a gate's price, the finish) is left out of the
// picture while it would sit under the HUD or off the edge, and comes back where it stands.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRect.hpp"

namespace game {

// A rectangle on the screen, in pixels from the bottom left.
struct ScreenBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool Overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && max.x > o.min.x && min.y < o.max.y && max.y > o.min.y;
    }
};

class WorldLabelKeeper : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    // The HUD elements (and hints) the label must not sit under, while they are in view.
    std::vector<engine::Ref<engine::UiRect>> keepOut;
    // Slide into the free area (true) or stay put and drop out of the picture (false).
    bool pinInside = false;
    // A pinned label slides at most this share of the screen's height; farther, it leaves the picture.
    float maxSlide = 0.35f;
    // The screen's edges a label keeps off, as a share of the shorter side; and its gap to the HUD.
    float safeMargin = 0.04f;
    float hudGap = 0.02f;
    // Farther than this from the player (on the ground) the label leaves the picture: the next
    // field's labels wait until the player comes to that field. 0: at any distance.
    float showWithin = 0.0f;

    // The free area of a screen: the safe area below every keep-out rectangle that reaches into it
    // from the top. `screen` is the screen's size in pixels.
    static ScreenBox FreeArea(glm::vec2 screen, const std::vector<ScreenBox>& hud, float safeMargin, float hudGap);
    // The label's rectangle on the screen as the main camera shows it; false when it is behind the camera.
    bool LabelBox(ScreenBox& out) const;
    // Where the label was last kept: on the screen (shown) or out of the picture.
    bool isKept() const { return kept_; }

    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    std::vector<ScreenBox> HudBoxes() const;

    glm::vec3 home_{0.0f};
    bool homeTaken_ = false;
    bool kept_ = false;
};

}  // namespace game
