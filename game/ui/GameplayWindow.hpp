// The window shown during play: the floating touch joystick with its hide timer, and the links to the
// sub-windows and elements other systems open or fill.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Window.hpp"

namespace game {

class LevelSelectionSubWindow;
class CollectionSubwindow;
class TargetingArrow;

class GameplayWindow : public Window {
public:
    engine::Ref<Window> upgradesSubwindow;
    engine::Ref<LevelSelectionSubWindow> levelSelectionSubwindow;
    engine::Ref<CollectionSubwindow> collectionSubwindow;
    engine::Ref<TargetingArrow> targetingArrow;
    float timeToHideJoystick = 1.0f;
    engine::RoutineHandle ieHideJoystick;
    // The joystick group (its controller has "isShown") and its knob.
    engine::Ref<engine::UiRect> dragParent;
    engine::Ref<engine::UiRect> dragJoystick;
    glm::vec2 dragJoystickRange{60.0f, 60.0f};
    engine::Ref<engine::Slider> slBagContents;
    engine::Ref<engine::Animator> txtFilledAnmtr;
    engine::Ref<engine::Animator> bagAnmtr;
    engine::Ref<engine::Text> bagAmount;
    // The buttons and counters that sit in the screen's corners; a left-handed layout mirrors them,
    // so the thumb reaches them from the other side.
    std::vector<engine::Ref<engine::UiRect>> cornerElements;

    // speed: the drag vector in screen pixels.
    void SetDragFeedback(glm::vec2 speed);
    void StartJoystickHideTimer();
    engine::Routine IEHideJoystick();

    // Mirrors the corner elements across the screen's middle when the wish differs from the layout
    // they have now; asking twice for the same side changes nothing.
    void SetLeftHanded(bool on);
    bool leftHanded() const { return leftHanded_; }
    // Left and right swapped: anchors, pivot and offset, and the alignment of a label on the element.
    static void Mirror(engine::UiRect& rect);

    // The knob's anchored position for a drag vector.
    static glm::vec2 KnobPosition(glm::vec2 speed, glm::vec2 range);

private:
    bool leftHanded_ = false;
};

}  // namespace game
