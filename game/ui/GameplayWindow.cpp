#include "game/ui/GameplayWindow.hpp"

#include <cmath>

namespace game {

glm::vec2 GameplayWindow::KnobPosition(glm::vec2 speed, glm::vec2 range) {
    glm::vec2 c = speed;
    float lengthSquared = glm::dot(c, c);
    if (lengthSquared > 1.0f) c /= std::sqrt(lengthSquared);
    return {-range.x * c.x, range.y * c.y};
}

void GameplayWindow::SetDragFeedback(glm::vec2 speed) {
    if (engine::UiRect* knob = dragJoystick.get()) knob->anchorOffset = KnobPosition(speed, dragJoystickRange);
}

void GameplayWindow::StartJoystickHideTimer() {
    if (ieHideJoystick) StopRoutine(ieHideJoystick);
    ieHideJoystick = StartRoutine(IEHideJoystick());
}

engine::Routine GameplayWindow::IEHideJoystick() {
    co_await engine::WaitSeconds(timeToHideJoystick);
    if (engine::UiRect* group = dragParent.get())
        if (auto* animator = group->Get<engine::Animator>()) animator->SetBool("isShown", false);
}

}  // namespace game
