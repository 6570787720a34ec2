// Canvas group alpha for animation clips, and groups combined down the hierarchy.
// Depends on the core scene objects.
#include "engine/ui/CanvasGroup.hpp"

#include <algorithm>
#include <vector>

namespace engine {

bool CanvasGroup::SetAnimatedFloat(const std::string& property, float value) {
    // Window clips key the two flags too, so a hidden window neither blocks nor takes touches.
    if (property == "alpha") {
        alpha = std::clamp(value, 0.0f, 1.0f);
    } else if (property == "blocksTouches") {
        blocksTouches = value > 0.5f;
    } else if (property == "interactable") {
        interactable = value > 0.5f;
    } else {
        return false;
    }
    return true;
}

GroupState CombineGroups(const GroupState& parent, const SceneObject& child) {
    GroupState s = parent;
    for (const CanvasGroup* g : child.GetAll<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) s = GroupState{};
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksTouches = s.blocksTouches && g->blocksTouches;
    }
    return s;
}

GroupState GroupStateOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->sceneObject());
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = CombineGroups(s, **it);
    return s;
}

}  // namespace engine
