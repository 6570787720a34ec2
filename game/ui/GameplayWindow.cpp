/*
 * Moves the joystick knob with the drag, hides the joystick after a delay, and mirrors the corner
 * elements for a left-handed layout. leftHanded_ records which side the elements are on, because
 * mirroring twice puts them back.
 */
#include "game/ui/GameplayWindow.hpp"

#include <cmath>

namespace game {

glm::vec2 GameplayWindow::KnobPosition(glm::vec2 speed, glm::vec2 range) {
    glm::vec2 c = speed;
    float lengthSquared = glm::dot(c, c);
    if (lengthSquared > 1.0f) c /= std::sqrt(lengthSquared);
    // A drag longer than 1 keeps only its direction, and x is flipped: (3, 4) with a range of 60
    // becomes (0.6, 0.8), then (-36, 48).
    return {-range.x * c.x, range.y * c.y};
}

void GameplayWindow::SetDragFeedback(glm::vec2 speed) {
    if (engine::UiRect* knob = dragJoystick.get()) knob->anchorOffset = KnobPosition(speed, dragJoystickRange);
}

void GameplayWindow::Mirror(engine::UiRect& rect) {
    // The old minimum is kept because the next line overwrites it; anchors 0.75 to 1 become 0 to
    // 0.25.
    const float min = rect.anchorMin.x;
    rect.anchorMin.x = 1.0f - rect.anchorMax.x;
    rect.anchorMax.x = 1.0f - min;
    rect.pivot.x = 1.0f - rect.pivot.x;
    rect.anchorOffset.x = -rect.anchorOffset.x;
    if (engine::Text* label = rect.Get<engine::Text>()) {
        if (label->alignment == engine::TextAlignment::Left)
            label->alignment = engine::TextAlignment::Right;
        else if (label->alignment == engine::TextAlignment::Right)
            label->alignment = engine::TextAlignment::Left;
    }
}

void GameplayWindow::SetLeftHanded(bool on) {
    if (on == leftHanded_) return;
    leftHanded_ = on;
    for (const engine::Ref<engine::UiRect>& element : cornerElements)
        if (engine::UiRect* rect = element.get()) Mirror(*rect);
}

void GameplayWindow::StartJoystickHideTimer() {
    // A timer still waiting from an earlier call would otherwise hide the joystick too early.
    if (ieHideJoystick) StopRoutine(ieHideJoystick);
    ieHideJoystick = StartRoutine(IEHideJoystick());
}

engine::Routine GameplayWindow::IEHideJoystick() {
    co_await engine::WaitSeconds(timeToHideJoystick);
    if (engine::UiRect* group = dragParent.get())
        if (auto* animator = group->Get<engine::Animator>()) animator->SetBool("isShown", false);
}

}  // namespace game
