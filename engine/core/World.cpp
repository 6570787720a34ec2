#include "engine/core/World.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

World::World(std::uint64_t seed) : routines_(*this) { Random::Shared().Seed(seed); }

World::~World() {
    tearingDown_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (o && !o->transform().parent()) DestroyImmediate(*o);
    }
    objects_.clear();
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    o.worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) o.transform().SetParent(&parent->transform(), false);
    unspawned_.emplace_back(&o);
    return o;
}

void World::Register(Component& c) {
    c.registryIndex_ = registry_.size();
    registry_.push_back(&c);
}

void World::CreateComponent(Component& c) {
    if (c.created_ || c.destroying_) return;
    c.created_ = true;
    c.OnCreate();
    c.UpdateRunning();
}

void World::Spawn(SceneObject& root) {
    if (root.spawned_) return;
    root.spawned_ = true;
    if (root.activeInScene_ && !root.destroying_)
        for (std::size_t i = 0; i < root.components_.size(); ++i) CreateComponent(*root.components_[i]);
    for (std::size_t i = 0; i < root.transform().children().size(); ++i)
        Spawn(root.transform().children()[i]->sceneObject());
}

void World::SpawnPending() {
    if (unspawned_.empty()) return;
    std::vector<Ref<SceneObject>> pending;
    pending.swap(unspawned_);
    for (auto& ref : pending) {
        SceneObject* o = ref.get();
        if (!o || o->spawned_ || o->destroying_) continue;
        const Transform* p = o->transform().parent();
        if (!p || p->sceneObject().spawned_) Spawn(*o);
    }
}

SceneObject& World::Clone(const PrefabPtr& prefab, glm::vec3 position, glm::quat rotation, Transform* parent) {
    assert(prefab && prefab->build);
    SceneObject& root = prefab->build(*this);
    root.prefab_ = prefab;
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    Spawn(root);
    return root;
}

SceneObject& World::Clone(const PrefabPtr& prefab, Transform* parent) {
    assert(prefab && prefab->build);
    SceneObject& root = prefab->build(*this);
    root.prefab_ = prefab;
    if (parent) root.transform().SetParent(parent, false);
    Spawn(root);
    return root;
}

SceneObject& World::Clone(const SceneObject& live, glm::vec3 position, glm::quat rotation, Transform* parent) {
    assert(live.prefab_ && "only objects built by a prefab can be cloned");
    return Clone(live.prefab_, position, rotation, parent);
}

void World::Destroy(SceneObject& object) {
    if (object.destroying_) return;
    destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroying_) return;
    componentDestroyQueue_.emplace_back(&component);
}

void World::BeginDestroy(SceneObject& o, std::vector<SceneObject*>& order) {
    o.destroying_ = true;
    order.push_back(&o);
    for (Transform* child : o.transform().children()) BeginDestroy(child->sceneObject(), order);
}

void World::DestroyImmediate(SceneObject& object) {
    if (object.destroying_) return;
    std::vector<SceneObject*> order;
    BeginDestroy(object, order);
    for (SceneObject* o : order)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            routines_.StopAll(c);
            c.destroying_ = true;
            c.UpdateRunning();
        }
    for (SceneObject* o : order)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_) c.OnDestroy();
        }
    for (SceneObject* o : order) {
        o->MarkDead();
        for (auto& c : o->components_) c->MarkDead();
    }
    if (Transform* parent = object.transform().parent()) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform()), siblings.end());
        object.transform().parent_ = nullptr;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) Free(**it);
}

void World::Free(SceneObject& o) {
    for (auto& c : o.components_) {
        registry_[c->registryIndex_] = nullptr;
        registryDirty_ = true;
    }
    std::size_t index = o.worldIndex_;
    objectsDirty_ = true;
    objects_[index].reset();
}

void World::DestroyImmediate(Component& c) {
    if (c.destroying_) return;
    routines_.StopAll(c);
    c.destroying_ = true;
    c.UpdateRunning();
    if (c.created_) c.OnDestroy();
    c.MarkDead();
    registry_[c.registryIndex_] = nullptr;
    registryDirty_ = true;
    auto& list = c.owner_->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

void World::FlushDestroy() {
    // Hooks run here may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(componentDestroyQueue_);
        for (auto& c : components)
            if (Component* p = c.get()) DestroyImmediate(*p);
        std::vector<Ref<SceneObject>> objects;
        objects.swap(destroyQueue_);
        for (auto& o : objects)
            if (SceneObject* p = o.get()) DestroyImmediate(*p);
    }
}

void World::CompactRegistry() {
    if (systemsDirty_) {
        systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [](const System& s) { return s.removed; }),
                       systems_.end());
        systemsDirty_ = false;
    }
    if (registryDirty_) {
        std::size_t out = 0;
        for (Component* c : registry_)
            if (c) {
                c->registryIndex_ = out;
                registry_[out++] = c;
            }
        registry_.resize(out);
        registryDirty_ = false;
    }
    if (objectsDirty_) {
        std::size_t out = 0;
        for (auto& o : objects_)
            if (o) {
                o->worldIndex_ = out;
                objects_[out++] = std::move(o);
            }
        objects_.resize(out);
        objectsDirty_ = false;
    }
}

SceneObject* World::FindByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->active() && o->name() == name) return o.get();
    return nullptr;
}

SceneObject* World::FindByTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->active() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindAllByTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->active() && o->tag() == tag) out.push_back(o.get());
    return out;
}

std::size_t World::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o && !o->destroying_; }));
}

std::size_t World::componentCount() const {
    return static_cast<std::size_t>(std::count_if(registry_.begin(), registry_.end(), [](Component* c) { return c; }));
}

World::SystemId World::AddSystem(FramePhase phase, std::function<void()> system) {
    systems_.push_back({nextSystemId_, phase, std::move(system), false});
    return nextSystemId_++;
}

void World::RemoveSystem(SystemId id) {
    for (System& s : systems_)
        if (s.id == id && !s.removed) {
            s.removed = true;
            systemsDirty_ = true;
        }
}

void World::RunSystems(FramePhase phase) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        System& s = systems_[i];
        if (s.phase == phase && !s.removed) s.fn();
    }
}

void World::RunFirstFrames() {
    const std::size_t n = registry_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = registry_[i];
        if (c && c->running_ && !c->firstFrameDone_) {
            c->firstFrameDone_ = true;
            c->OnFirstFrame();
        }
    }
}

void World::RunPhysicsSteps() {
    const double step = time_.fixedStepTime;
    const int maxSteps = static_cast<int>(std::floor(time_.maximumFrameTime / step + 1e-6));
    // Same slack as the routines' time waits: 0.02 s steps summed from 1/70 s frames must not drift a step late.
    constexpr double kSlack = 1e-7;
    int steps = 0;
    while (physicsAccumulator_ + kSlack >= step && steps < maxSteps) {
        time_.inPhysicsStep = true;
        time_.fixedTime += step;
        ForEachRunning([](Component& c) { c.OnPhysicsStep(); });
        RunSystems(FramePhase::PhysicsSimulate);
        RunSystems(FramePhase::PhysicsCallbacks);
        time_.inPhysicsStep = false;
        physicsAccumulator_ -= step;
        ++steps;
    }
    // A frame longer than the catch-up limit drops the rest rather than spiralling.
    if (physicsAccumulator_ + kSlack >= step) physicsAccumulator_ = std::fmod(physicsAccumulator_, step);
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

void World::Frame(float unscaledFrameTime) {
    assert(unscaledFrameTime >= 0.0f);
    ++time_.frameCount;
    time_.unscaledFrameTime = unscaledFrameTime;
    time_.frameDelta = unscaledFrameTime * time_.timeScale;
    time_.unscaledTime += unscaledFrameTime;
    time_.time += time_.frameDelta;
    physicsAccumulator_ += time_.frameDelta;

    RunSystems(FramePhase::Events);
    SpawnPending();
    RunFirstFrames();
    RunPhysicsSteps();
    RunSystems(FramePhase::Touch);
    ForEachRunning([](Component& c) { c.OnFrame(); });
    routines_.ResumeFrame();
    RunSystems(FramePhase::Animate);
    ForEachRunning([](Component& c) { c.OnLateFrame(); });
    RunSystems(FramePhase::Render);
    routines_.ResumeEndOfFrame();
    FlushDestroy();
    routines_.Compact();
    CompactRegistry();
}

}  // namespace engine
