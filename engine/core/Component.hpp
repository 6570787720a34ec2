// Components: the behaviour attached to scene objects, called by the world through lifecycle hooks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
struct AnimationEvent;

// The frame hooks the world dispatches from per-hook lists: a component is in a hook's list only when
// its class overrides the hook, so components that override none cost nothing a frame.
enum class FrameHook : std::uint8_t { PhysicsStep, Frame, LateFrame, Count };
// With the FrameHook bits, in a component's hook set: its class overrides OnFirstFrame, or one of the
// trigger callbacks (the physics calls only the components that override them).
constexpr std::uint8_t kFirstFrameHookBit = 1u << static_cast<int>(FrameHook::Count);
constexpr std::uint8_t kTriggerEnterHookBit = kFirstFrameHookBit << 1;
constexpr std::uint8_t kTriggerStayHookBit = kFirstFrameHookBit << 2;
constexpr std::uint8_t kTriggerExitHookBit = kFirstFrameHookBit << 3;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // Components of one size are kept side by side in blocks of their own, so the frame hooks of many
    // components of a kind walk memory in order instead of hopping over everything else the heap
    // handed out in between (their objects, life tokens, other kinds).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept {
        ::operator delete(memory, size, alignment);
    }

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    // Runs OnSwitchedOn or OnSwitchedOff when the component's running state changes. Disabling does not stop routines.
    void SetEnabled(bool enabled);
    // Created, enabled, on an object active in the scene, and not being destroyed.
    bool isRunning() const { return running_; }

    // Lifecycle hooks, in the order the world calls them.
    virtual void OnCreate() {}
    virtual void OnSwitchedOn() {}
    virtual void OnFirstFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnSwitchedOff() {}
    virtual void OnRemoved() {}
    virtual void OnOverlapBegin(Collider& /*other*/) {}
    virtual void OnOverlapStay(Collider& /*other*/) {}
    virtual void OnOverlapEnd(Collider& /*other*/) {}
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

    bool Overrides(FrameHook hook) const { return (hooks_ >> static_cast<int>(hook)) & 1u; }

    // The engine's own kinds that its services look for among an object's components, so they can
    // tell them without a dynamic_cast (which compares type names on this toolchain).
    enum class EngineKind : std::uint8_t { Other, Collider, Body, RopeCollider, Image, Text, Canvas };
    EngineKind engineKind() const { return engineKind_; }
    // Whether the class overrides any of the hooks in the set of bits (kTriggerStayHookBit, ...).
    bool OverridesAny(std::uint8_t hookBits) const { return (hooks_ & hookBits) != 0; }

protected:
    explicit Component(EngineKind kind) : engineKind_(kind) {}

private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;
    void UpdateRunning();

    // Kept small and in this order: a frame hook's dispatch reads the flags beside the class's table
    // pointer, and the class's own fields come right after these.
    SceneObject* owner_ = nullptr;
    EngineKind engineKind_ = EngineKind::Other;
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;
    bool firstFrameDone_ = false;
    bool firstFrameQueued_ = false;
    bool destroying_ = false;
    // Every hook until AddComponent says which the class overrides.
    std::uint8_t hooks_ = 0xff;
    std::uint32_t hookIndex_[static_cast<int>(FrameHook::Count)] = {};
    std::uint32_t registryIndex_ = 0;
    // This component's routines that have not finished, oldest first (RoutineScheduler's).
    mutable RoutineState* routinesHead_ = nullptr;
    mutable RoutineState* routinesTail_ = nullptr;
};

// The hooks class T overrides (bit 1 << FrameHook, and kFirstFrameHookBit), worked out from the types
// of the member pointers: a hook T does not override is still Component's. A hook the check cannot
// see (hidden, overloaded) counts as overridden.
template <class T>
constexpr std::uint8_t ComponentHooksOf() {
    using Hook = void (Component::*)();
    std::uint8_t hooks = 0;
    auto own = [](bool inherited) { return inherited ? 0 : 1; };
    if constexpr (requires { &T::OnPhysicsStep; })
        hooks |= static_cast<std::uint8_t>(own(std::is_same_v<decltype(&T::OnPhysicsStep), Hook>)
                                           << static_cast<int>(FrameHook::PhysicsStep));
    else
        hooks |= 1u << static_cast<int>(FrameHook::PhysicsStep);
    if constexpr (requires { &T::OnFrame; })
        hooks |= static_cast<std::uint8_t>(own(std::is_same_v<decltype(&T::OnFrame), Hook>)
                                           << static_cast<int>(FrameHook::Frame));
    else
        hooks |= 1u << static_cast<int>(FrameHook::Frame);
    if constexpr (requires { &T::OnLateFrame; })
        hooks |= static_cast<std::uint8_t>(own(std::is_same_v<decltype(&T::OnLateFrame), Hook>)
                                           << static_cast<int>(FrameHook::LateFrame));
    else
        hooks |= 1u << static_cast<int>(FrameHook::LateFrame);
    if constexpr (requires { &T::OnFirstFrame; })
        hooks |= static_cast<std::uint8_t>(own(std::is_same_v<decltype(&T::OnFirstFrame), Hook>) * kFirstFrameHookBit);
    else
        hooks |= kFirstFrameHookBit;
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (requires { &T::OnOverlapBegin; })
        hooks |= static_cast<std::uint8_t>(own(std::is_same_v<decltype(&T::OnOverlapBegin), TriggerHook>) *
                                           kTriggerEnterHookBit);
    else
        hooks |= kTriggerEnterHookBit;
    if constexpr (requires { &T::OnOverlapStay; })
        hooks |= static_cast<std::uint8_t>(own(std::is_same_v<decltype(&T::OnOverlapStay), TriggerHook>) *
                                           kTriggerStayHookBit);
    else
        hooks |= kTriggerStayHookBit;
    if constexpr (requires { &T::OnOverlapEnd; })
        hooks |=
            static_cast<std::uint8_t>(own(std::is_same_v<decltype(&T::OnOverlapEnd), TriggerHook>) * kTriggerExitHookBit);
    else
        hooks |= kTriggerExitHookBit;
    return hooks;
}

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
