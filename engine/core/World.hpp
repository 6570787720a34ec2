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
    // Runs OnCreate and then OnEnable of every component of the tree, parents first; components of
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

    // Per-world services that engine modules attach (physics world, input, ...), by type.
    template <class T>
    T* Service() const {
        for (const auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        services_.push_back(std::move(owned));
        return ref;
    }

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component& c);
    void SpawnPending();
    void RunFirstFrames();
    void RunPhysicsSteps();
    void RunSystems(FramePhase phase);
    template <class F>
    void ForEachRunning(F&& f) {
        for (std::size_t i = 0; i < registry_.size(); ++i) {
            Component* c = registry_[i];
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
    std::vector<Ref<SceneObject>> unspawned_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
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
