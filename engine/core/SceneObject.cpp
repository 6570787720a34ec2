/*
 * Keeps an object's tag, components and active state in step with the world. A change to its own
 * flag or its parent leads to RefreshActiveInScene, which recomputes the effective state, updates
 * the components and then descends into the children.
 */
#include "engine/core/SceneObject.hpp"

#include "engine/core/World.hpp"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    // Bumped only on a real change; setting the same tag again returned above.
    ++world_->tagVersion_;
}

bool SceneObject::IsComponentDestroying(const Component& c) { return c.destroying_; }

void SceneObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
    Component& c = *component;
    c.owner_ = this;
    c.hooks_ = hooks;
    componentHooks_ |= hooks;
    components_.push_back(std::move(component));
    world_->Register(c);
    // Added to a live object: created at once, as the object's other components were.
    if (spawned_ && activeInScene_ && !destroying_) world_->CreateComponent(c);
}

void SceneObject::SwitchOn(bool active) {
    if (activeOwn_ == active) return;
    activeOwn_ = active;
    RefreshActiveInScene();
}

void SceneObject::OnParentChanged() { RefreshActiveInScene(); }

void SceneObject::RefreshActiveInScene() {
    const Transform* p = transform_.parent();
    // Reads just the direct parent's stored flag. That is enough because a parent writes its own
    // flag before it visits its children.
    bool now = activeOwn_ && (!p || p->sceneObject().activeInScene_);
    // Ends the descent too: an inactive child under a newly activated parent stays as it is, and
    // so does everything below it.
    if (now == activeInScene_) return;
    activeInScene_ = now;
    // Indices, not iterators: a hook may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now) {
            if (spawned_ && !destroying_) world_->CreateComponent(c);
            c.UpdateRunning();
        } else {
            world_->routines().StopAll(c);
            c.UpdateRunning();
        }
    }
    for (std::size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->sceneObject().RefreshActiveInScene();
}

}  // namespace engine
