// Parts the collection and the map windows share: the panel's pop in and out, its title and its
// close button.
#pragma once
#include "content/InterfaceKit.hpp"

namespace game {
class Window;
}

namespace content {

// Pops in and out on "isShown": grows from a little under full size while it fades in.
engine::AnimatorControllerPtr PopController();
// A round close button in a panel's top right corner that hides the window.
engine::Button& MakeCloseButton(engine::World& world, engine::SceneObject& panel, game::Window& window);
// A panel's title across its top.
engine::Text& MakeTitle(engine::World& world, engine::SceneObject& panel, const char* text);

}  // namespace content
