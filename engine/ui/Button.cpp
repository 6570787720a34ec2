// Button clicks from code and from fingers (the interface system calls Click).
// Depends on the canvas groups.
#include "engine/ui/Button.hpp"

#include "engine/ui/CanvasGroup.hpp"

namespace engine {

bool Button::IsInteractable() const { return interactable && isRunning() && GroupStateOf(sceneObject()).interactable; }

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Handlers may add handlers; run the ones present at the press.
    auto handlers = onClick;
    for (auto& h : handlers)
        if (h) h();
    return true;
}

}  // namespace engine
