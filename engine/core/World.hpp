// The world: owns every scene object, runs the frame in its fixed order, keeps time, routines and the
// random source. Engine modules (physics, input, animation, render) join the frame through systems.
//
// One frame: 1 platform events; 2 first-frame hooks; 3 physics steps (OnPhysicsStep, simulation,
// trigger callbacks); 4 touch handlers, OnFrame; 5 next-frame and time routines; 5b animation;
// 6 OnLateFrame; 7 render; 8 end-of-frame routines, deferred destruction.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Prefab.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {

enum class FramePhase { Events, PhysicsSimulate, PhysicsCallbacks, Touch, Animate, Render, Count };

class World {
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new object, not yet spawned: its components get OnCreate when it is spawned (by Spawn, by
    // Clone, or at the start of the next frame).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Runs OnCreate and then OnSwitchedOn of every component of the tree, parents first; components of
    // inactive objects are created when the object first becomes active.
    void Spawn(SceneObject& root);
    SceneObject& Clone(const PrefabPtr& prefab, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
    SceneObject& Clone(const PrefabPtr& prefab, Transform* parent = nullptr);
    // Cloning a live object runs again the prefab that built it.
    SceneObject& Clone(const SceneObject& live, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);

    // Deferred to the end of the frame; handles read as empty from then on.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // At once, for authoring operations and tear-down; never on an object whose hook is running.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    // Active objects only, in creation order.
    SceneObject* FindByName(std::string_view name) const;
    SceneObject* FindByTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllByTag(std::string_view tag) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& o : objects_)
            if (o && !o->destroying_ && (includeInactive || o->active()))
                if (T* t = o->Get<T>()) return t;
        return nullptr;
    }
    // Every live component of the (active, unless asked) objects, as FindComponents<Component> lists
    // them and in the same order, without gathering them first.
    template <class Visit>
    void ForEachComponent(Visit&& visit, bool includeInactive = false) const {
        for (const auto& o : objects_)
            if (o && !o->destroying_ && (includeInactive || o->active()))
                for (const auto& c : o->components())
                    if (!SceneObject::IsComponentDestroying(*c)) visit(*c);
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o && !o->destroying_ && (includeInactive || o->active()))
                for (T* t : o->GetAll<T>()) out.push_back(t);
        return out;
    }

    // Runs one frame of the given real (unscaled) length.
    void Frame(float unscaledFrameTime);

    using SystemId = std::uint64_t;
    SystemId AddSystem(FramePhase phase, std::function<void()> system);
    void RemoveSystem(SystemId id);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // The process-wide source, seeded by the world's seed, so utility code without a world draws
    // from the same deterministic sequence.
    Random& random() { return Random::Shared(); }
    RoutineScheduler& routines() { return routines_; }
    std::size_t objectCount() const;
    std::size_t componentCount() const;
    // Counts every component ever added to the world: a reader that keeps lists of components knows
    // from it whether a new one may have come since it last looked.
    std::uint64_t componentsAdded() const { return componentsAdded_; }

    // Per-world services that engine modules attach (physics world, input, ...), by type.
    // The answer for each type is kept until the next service is added, so looking a service up in a
    // hot path costs an index.
    template <class T>
    T* Service() const {
        const std::size_t slot = ServiceSlot<T>();
        if (slot < serviceCache_.size() && serviceCache_[slot].known)
            return static_cast<T*>(serviceCache_[slot].service);
        T* found = nullptr;
        for (const auto& s : services_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1);
        serviceCache_[slot] = {true, found};
        return found;
    }
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        services_.push_back(std::move(owned));
        serviceCache_.clear();
        return ref;
    }

    // Bumped whenever an object's tag changes, so a cached search by tag knows to look again.
    std::uint64_t tagVersion() const { return tagVersion_; }
    // Bumped whenever a transform changes parent, so what depends on parent chains knows to look again.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // A channel of transform changes of its own for an engine module (see Transform::Watch); at most
    // Transform::kWatchChannels per world.
    int OpenTransformChannel();
    // Calls visit(transform) for every watched transform at or under one that changed since the last
    // call (a transform may come twice), then forgets the changes. visit must not change transforms.
    template <class Visit>
    void TakeTransformChanges(int channel, Visit&& visit) {
        std::vector<Transform*>& list = transformChanges_[channel];
        for (std::size_t i = 0; i < list.size(); ++i) {
            Transform* t = list[i];
            t->queuedAt_[channel] = Transform::kNotQueued;
            VisitWatched(*t, channel, visit);
        }
        list.clear();
    }

private:
    friend class SceneObject;
    friend class Component;

    static std::size_t NextServiceSlot();
    template <class T>
    static std::size_t ServiceSlot() {
        static const std::size_t slot = NextServiceSlot();
        return slot;
    }
    struct CachedService {
        bool known = false;
        void* service = nullptr;
    };
    mutable std::vector<CachedService> serviceCache_;
    std::uint64_t tagVersion_ = 0;

    friend class Transform;
    template <class Visit>
    static void VisitWatched(Transform& t, int channel, Visit& visit) {
        if (t.watchedHere_[channel]) visit(t);
        for (Transform* child : t.children_)
            if (child->watchedBelow_[channel]) VisitWatched(*child, channel, visit);
    }
    void ForgetTransformChanges(Transform& t);
    std::vector<Transform*> transformChanges_[Transform::kWatchChannels];
    int transformChannels_ = 0;
    std::uint64_t hierarchyVersion_ = 0;

    void Register(Component& c);
    void Unregister(Component& c);
    // From Component::UpdateRunning: a component that starts running before its first frame.
    void QueueFirstFrame(Component& c);
    void SpawnPending();
    void RunFirstFrames();
    void RunPhysicsSteps();
    void RunSystems(FramePhase phase);
    // The hook's list is in registry order, as the registry is; by index, since a hook may add
    // components (they join at the end, and wait for their first frame anyway).
    template <class F>
    void ForEachRunning(FrameHook hook, F&& f) {
        std::vector<Component*>& list = hookLists_[static_cast<int>(hook)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c && c->running_ && c->firstFrameDone_) f(*c);
        }
    }
    void BeginDestroy(SceneObject& o, std::vector<SceneObject*>& order);
    void Free(SceneObject& o);
    void FlushDestroy();
    void CompactRegistry();
    void CreateComponent(Component& c);
    void ActivateTree(SceneObject& o);

    Time time_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> registry_;
    std::uint64_t componentsAdded_ = 0;
    // The components whose class overrides each frame hook, in registry order; holes where they went.
    std::vector<Component*> hookLists_[static_cast<int>(FrameHook::Count)];
    // Components waiting for their first frame: a min-heap on registry index, so they are visited in
    // registry order; each entry keeps the index it had when it was last renumbered, and reads as gone
    // when the registry no longer holds it there.
    struct FirstFrameEntry {
        std::size_t index;
        Component* component;
    };
    std::vector<FirstFrameEntry> firstFrames_;
    std::vector<FirstFrameEntry> firstFramesLater_;
    std::vector<Ref<SceneObject>> unspawned_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // Scratch of DestroyImmediate and FlushDestroy, kept for the next one.
    std::vector<SceneObject*> destroyOrder_;
    std::vector<Ref<Component>> flushComponents_;
    std::vector<Ref<SceneObject>> flushObjects_;
    struct System {
        SystemId id;
        FramePhase phase;
        std::function<void()> fn;
        bool removed = false;
    };
    // A deque, so a system that adds one while it runs does not move itself; removed ones are
    // dropped at the end of the frame.
    std::deque<System> systems_;
    bool systemsDirty_ = false;
    std::vector<std::unique_ptr<ServiceBase>> services_;
    SystemId nextSystemId_ = 1;
    double physicsAccumulator_ = 0.0;
    bool registryDirty_ = false;
    bool objectsDirty_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
