// Components: the behaviour attached to scene objects, called by the world through lifecycle hooks.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
struct AnimationEvent;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    // Runs OnEnable or OnDisable when the component's running state changes. Disabling does not stop routines.
    void SetEnabled(bool enabled);
    // Created, enabled, on an object active in the scene, and not being destroyed.
    bool isRunning() const { return running_; }

    // Lifecycle hooks, in the order the world calls them.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // Clip events of an animation controller on this component's object.
    virtual void OnAnimationEvent(const AnimationEvent& /*event*/) {}
    // A float a clip may key by name ("a component's float"); answers false when the name is not one of ours.
    virtual bool SetAnimatedFloat(const std::string& /*property*/, float /*value*/) { return false; }

    template <class T>
    T* Get() const;
    template <class T>
    T* GetInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetInChildren(bool includeInactive = false) const;
    template <class T>
    T* FindInChildren(bool includeInactive = false) const;

    // The first step runs at once, inside this call. Refused (empty handle, error logged) while the
    // object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

private:
    friend class World;
    friend class SceneObject;
    void UpdateRunning();

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;
    bool firstFrameDone_ = false;
    bool destroying_ = false;
    std::size_t registryIndex_ = 0;
};

}  // namespace engine

#include "engine/core/SceneObject.hpp"

namespace engine {
template <class T>
T* Component::Get() const {
    return owner_->Get<T>();
}
template <class T>
T* Component::GetInParent(bool includeInactive) const {
    return owner_->GetInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetInChildren(bool includeInactive) const {
    return owner_->GetInChildren<T>(includeInactive);
}
template <class T>
T* Component::FindInChildren(bool includeInactive) const {
    return owner_->FindInChildren<T>(includeInactive);
}
}  // namespace engine
