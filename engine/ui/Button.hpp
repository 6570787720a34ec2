// Buttons: click handlers run by a finger that goes down and comes up on the button, or by Click().
// Depends on the core and the canvas groups.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

// A finger presses the button through any image or text in the button's branch that touches land on:
// it must go down and come up on that branch while the button can be pressed.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    // Runs the click handlers when the button can be pressed; answers whether it was.
    bool Click();
    // Interactable, active and enabled, and every canvas group above it lets it be pressed.
    bool IsInteractable() const;
    // A finger is holding it down.
    bool isPressed() const { return pressingFingers_ > 0; }

private:
    friend class UiSystem;
    int pressingFingers_ = 0;
};

}  // namespace engine
