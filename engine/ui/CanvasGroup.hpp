// Canvas groups: alpha, interactivity and touch blocking for a whole branch of the interface, combined
// down the hierarchy. Depends on the core scene objects only.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

// Animatable: "alpha".
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksTouches = true;
    // Stops the groups above from reaching this branch.
    bool ignoreParentGroups = false;
    bool SetAnimatedFloat(const std::string& property, float value) override;
};

// What the enabled groups on an object and its parents allow: alphas multiply, the flags must all hold.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksTouches = true;
};
GroupState GroupStateOf(const SceneObject& object);
// The state one level down: the parent's, combined with the groups on the child.
GroupState CombineGroups(const GroupState& parent, const SceneObject& child);

}  // namespace engine
