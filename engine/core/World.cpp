/*
 * Builds, spawns, destroys and updates the contents of a world, with Frame as the entry point that
 * calls the private steps in a fixed order. Objects and components hold their own slot numbers in
 * the world's lists, so removing one empties its slot and sets a dirty flag instead of shifting
 * its neighbours. Loops by index can therefore go on while hooks create or remove things.
 * CompactRegistry closes the holes and renumbers the slots as the last step of a frame. Destroy
 * only queues a handle; FlushDestroy later passes it to DestroyImmediate, which does the real
 * work.
 */
#include "engine/core/World.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

// The counter is shared by all worlds, and ServiceSlot asks for a number once per type, so a type
// has the same index in each world's serviceCache_.
std::size_t World::NextServiceSlot() {
    static std::size_t next = 0;
    return next++;
}

World::World(std::uint64_t seed) : routines_(*this) { Random::Shared().Seed(seed); }

World::~World() {
    tearingDown_ = true;
    // Only roots are destroyed here, since each takes its whole tree along. The size is read again
    // on each turn because an OnRemoved hook may create objects, and Free empties slots without
    // moving the others.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (o && !o->transform().parent()) DestroyImmediate(*o);
    }
    objects_.clear();
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    // Taken before the push, so the size is exactly the slot the object is about to get.
    o.worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) o.transform().SetParent(&parent->transform(), false);
    // An object spawned by hand before the next frame stays in this list; SpawnPending skips it by
    // its spawned_ flag.
    unspawned_.emplace_back(&o);
    return o;
}

void World::Register(Component& c) {
    ++componentsAdded_;
    // Appending to both the registry and the hook lists keeps them in the same order, which the
    // frame loops rely on. With five slots in use, the new component gets index 5.
    c.registryIndex_ = static_cast<std::uint32_t>(registry_.size());
    registry_.push_back(&c);
    for (int h = 0; h < static_cast<int>(FrameHook::Count); ++h)
        if (c.Overrides(static_cast<FrameHook>(h))) {
            c.hookIndex_[h] = static_cast<std::uint32_t>(hookLists_[h].size());
            hookLists_[h].push_back(&c);
        }
}

void World::Unregister(Component& c) {
    routines_.Forget(c);
    // The slot is emptied, not erased: a hook loop may be standing in these lists, and the indices
    // held by other components must stay right until the next compaction.
    registry_[c.registryIndex_] = nullptr;
    for (int h = 0; h < static_cast<int>(FrameHook::Count); ++h)
        if (c.Overrides(static_cast<FrameHook>(h))) hookLists_[h][c.hookIndex_[h]] = nullptr;
    registryDirty_ = true;
}

namespace {
// std::push_heap keeps the largest on top; the first frames want the smallest index first.
bool LaterInRegistry(const std::size_t a, const std::size_t b) { return a > b; }
}  // namespace

void World::QueueFirstFrame(Component& c) {
    // The flag keeps a component from having two entries when it is switched off and on again
    // before its first frame.
    if (c.firstFrameQueued_ || c.firstFrameDone_) return;
    c.firstFrameQueued_ = true;
    firstFrames_.push_back({c.registryIndex_, &c});
    std::push_heap(firstFrames_.begin(), firstFrames_.end(),
                   [](const FirstFrameEntry& a, const FirstFrameEntry& b) { return LaterInRegistry(a.index, b.index); });
}

void World::CreateComponent(Component& c) {
    if (c.created_ || c.destroying_) return;
    // Set before the hook runs, so a call that comes back here from inside OnCreate does nothing.
    c.created_ = true;
    c.OnCreate();
    c.UpdateRunning();
}

void World::Spawn(SceneObject& root) {
    if (root.spawned_) return;
    root.spawned_ = true;
    // An inactive object is still marked as spawned, but its components are left uncreated. Both
    // loops go by index and read the size anew, because OnCreate may add components or children
    // and so reallocate the vectors.
    if (root.activeInScene_ && !root.destroying_)
        for (std::size_t i = 0; i < root.components_.size(); ++i) CreateComponent(*root.components_[i]);
    for (std::size_t i = 0; i < root.transform().children().size(); ++i)
        Spawn(root.transform().children()[i]->sceneObject());
}

void World::SpawnPending() {
    if (unspawned_.empty()) return;
    std::vector<Ref<SceneObject>> pending;
    // Swapping the list out means that objects created by the hooks below go into a fresh one and
    // wait for the next call.
    pending.swap(unspawned_);
    for (auto& ref : pending) {
        SceneObject* o = ref.get();
        if (!o || o->spawned_ || o->destroying_) continue;
        const Transform* p = o->transform().parent();
        // A child of an unspawned parent is passed over, because spawning the parent reaches it
        // through the recursion.
        if (!p || p->sceneObject().spawned_) Spawn(*o);
    }
}

SceneObject& World::Clone(const PrefabPtr& prefab, glm::vec3 position, glm::quat rotation, Transform* parent) {
    assert(prefab && prefab->build);
    SceneObject& root = prefab->build(*this);
    root.prefab_ = prefab;
    // The parent comes first, as attaching without keeping the world pose would move an object
    // already placed. The pose is set before Spawn, so OnCreate finds the object where it belongs.
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetWorldPosition(position);
    root.transform().SetWorldRotation(rotation);
    Spawn(root);
    return root;
}

SceneObject& World::Clone(const PrefabPtr& prefab, Transform* parent) {
    assert(prefab && prefab->build);
    SceneObject& root = prefab->build(*this);
    root.prefab_ = prefab;
    // With no pose given, the root keeps the local pose its prefab built, now relative to the
    // parent.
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
    // Until the flush, destroying_ stays false, so the object still runs and searches still find
    // it.
    destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroying_) return;
    componentDestroyQueue_.emplace_back(&component);
}

void World::BeginDestroy(SceneObject& o, std::vector<SceneObject*>& order) {
    // Marking the whole tree up front makes a nested DestroyImmediate on any member return at
    // once. The order lists parents before their children.
    o.destroying_ = true;
    order.push_back(&o);
    for (Transform* child : o.transform().children()) BeginDestroy(child->sceneObject(), order);
}

void World::DestroyImmediate(SceneObject& object) {
    if (object.destroying_) return;
    // The list of the last destroy, emptied, so destroying does not allocate once it has held a tree
    // as big. A destroy from inside an OnRemoved below finds it taken and makes its own.
    std::vector<SceneObject*> order = std::move(destroyOrder_);
    order.clear();
    BeginDestroy(object, order);
    // Every component in the tree has its routines stopped and is marked before the first
    // OnRemoved runs. Handles die only after the last such hook, and memory goes last, so a hook
    // can still reach the rest of the tree.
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
            // A component that never had OnCreate, such as one on an object that was never active,
            // gets no OnRemoved either.
            if (c.created_) c.OnRemoved();
        }
    for (SceneObject* o : order) {
        o->MarkDead();
        for (auto& c : o->components_) c->MarkDead();
    }
    // Only the top of the tree needs unlinking, since everything below is freed with it.
    if (Transform* parent = object.transform().parent()) {
        Transform& t = object.transform();
        // What was watched in the tree goes with it.
        if ((t.watchedBelow_[0] | t.watchedBelow_[1]) != 0) parent->AddWatchedBelow(t.watchedBelow_, false);
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent_ = nullptr;
        ++hierarchyVersion_;
    }
    // Backwards, so children go before parents: an order of root, A, A1 is freed as A1, A, root.
    for (auto it = order.rbegin(); it != order.rend(); ++it) Free(**it);
    if (order.capacity() > destroyOrder_.capacity()) destroyOrder_ = std::move(order);
}

int World::OpenTransformChannel() {
    assert(transformChannels_ < Transform::kWatchChannels && "every transform channel of this world is taken");
    return transformChannels_++;
}

void World::ForgetTransformChanges(Transform& t) {
    for (int ch = 0; ch < Transform::kWatchChannels; ++ch) {
        const std::uint32_t at = t.queuedAt_[ch];
        if (at == Transform::kNotQueued) continue;
        auto& list = transformChanges_[ch];
        // The last entry fills the gap and learns its new place: removing A from [A, B, C] leaves
        // [C, B], with C at 0. Without this the list would keep a pointer to a freed transform.
        list[at] = list.back();
        list[at]->queuedAt_[ch] = at;
        list.pop_back();
        // Must follow the writes above: when t is itself the last entry, they have just set its
        // own place again.
        t.queuedAt_[ch] = Transform::kNotQueued;
    }
}

void World::Free(SceneObject& o) {
    ForgetTransformChanges(o.transform());
    // Unregister reads the slot numbers stored in the components, so it has to run before the
    // object is released.
    for (auto& c : o.components_) Unregister(*c);
    std::size_t index = o.worldIndex_;
    objectsDirty_ = true;
    objects_[index].reset();
}

void World::DestroyImmediate(Component& c) {
    if (c.destroying_) return;
    routines_.StopAll(c);
    c.destroying_ = true;
    c.UpdateRunning();
    if (c.created_) c.OnRemoved();
    c.MarkDead();
    // Has to come before the erase below, which frees c.
    Unregister(c);
    auto& list = c.owner_->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

void World::FlushDestroy() {
    // Hooks run here may destroy more; keep going until nothing is queued. Each queue is worked
    // through in a list of its own while the hooks fill the queue again; the lists trade places, so
    // none is given back to the heap and a steady stream of destroys allocates nothing.
    auto flush = [this](auto& queue, auto& spare) {
        auto batch = std::move(spare);
        batch.clear();
        batch.swap(queue);
        // A handle may have gone empty since it was queued, for instance when a parent and its
        // child were both queued and the parent went first.
        for (auto& r : batch)
            if (auto* p = r.get()) DestroyImmediate(*p);
        batch.clear();
        if (batch.capacity() > spare.capacity()) spare = std::move(batch);
    };
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        flush(componentDestroyQueue_, flushComponents_);
        flush(destroyQueue_, flushObjects_);
    }
}

void World::CompactRegistry() {
    if (systemsDirty_) {
        systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [](const System& s) { return s.removed; }),
                       systems_.end());
        systemsDirty_ = false;
    }
    if (registryDirty_) {
        // Waiting first frames of components that went are dropped while their indices still say so.
        std::size_t kept = 0;
        // The component may already be freed, so its pointer is only compared, never followed.
        for (const FirstFrameEntry& e : firstFrames_)
            if (registry_[e.index] == e.component) firstFrames_[kept++] = e;
        firstFrames_.resize(kept);
        std::size_t out = 0;
        // Order is kept while holes close: [A, null, C] becomes [A, C] and C's index goes from 2
        // to 1.
        for (Component* c : registry_)
            if (c) {
                c->registryIndex_ = static_cast<std::uint32_t>(out);
                registry_[out++] = c;
            }
        registry_.resize(out);
        // Dropping entries broke the heap's shape: it is made again under the new indices.
        for (FirstFrameEntry& e : firstFrames_) e.index = e.component->registryIndex_;
        std::make_heap(firstFrames_.begin(), firstFrames_.end(), [](const FirstFrameEntry& a, const FirstFrameEntry& b) {
            return LaterInRegistry(a.index, b.index);
        });
        for (int h = 0; h < static_cast<int>(FrameHook::Count); ++h) {
            std::vector<Component*>& list = hookLists_[h];
            std::size_t at = 0;
            for (Component* c : list)
                if (c) {
                    c->hookIndex_[h] = static_cast<std::uint32_t>(at);
                    list[at++] = c;
                }
            list.resize(at);
        }
        registryDirty_ = false;
    }
    if (objectsDirty_) {
        std::size_t out = 0;
        for (auto& o : objects_)
            if (o) {
                o->worldIndex_ = out;
                // Ahead of the first hole this moves a pointer onto itself, which unique_ptr
                // allows because it releases before it resets.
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
            // Only marked, so a system can remove itself without destroying the function that is
            // still running.
            s.removed = true;
            systemsDirty_ = true;
        }
}

void World::RunSystems(FramePhase phase) {
    // Goes by index because push_back on a deque invalidates iterators, though not the reference
    // s. A system added for this phase during the pass still runs in it.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        System& s = systems_[i];
        if (s.phase == phase && !s.removed) s.fn();
    }
}

void World::RunFirstFrames() {
    // One pass in registry order over the components registered before it began, as a walk of the
    // registry would make it: one that starts running during the pass has its first frame in this
    // pass if the walk has not passed it yet, and in the next frame's otherwise.
    const auto later = [](const FirstFrameEntry& a, const FirstFrameEntry& b) {
        return LaterInRegistry(a.index, b.index);
    };
    // Components registered by the hooks get indices from n upwards, so the loop stops before
    // them.
    const std::size_t n = registry_.size();
    bool any = false;
    std::size_t last = 0;
    firstFramesLater_.clear();
    while (!firstFrames_.empty() && firstFrames_.front().index < n) {
        std::pop_heap(firstFrames_.begin(), firstFrames_.end(), later);
        const FirstFrameEntry e = firstFrames_.back();
        firstFrames_.pop_back();
        Component* c = registry_[e.index] == e.component ? e.component : nullptr;
        if (!c) continue;
        // If the hook of component 5 starts component 3, that entry is set aside, while component
        // 7 would still run now. Left in the heap, 3 would come up on top again and again. The any
        // flag is needed because last starts at 0, which is also a valid index.
        if (any && e.index <= last) {
            firstFramesLater_.push_back(e);
            continue;
        }
        any = true;
        last = e.index;
        // Cleared even if the component is no longer running, so that it can be queued again when
        // it next starts.
        c->firstFrameQueued_ = false;
        if (!c->running_ || c->firstFrameDone_) continue;
        // Set also for components without the hook, since ForEachRunning skips those whose first
        // frame is not done.
        c->firstFrameDone_ = true;
        if (c->hooks_ & kFirstFrameHookBit) c->OnFirstFrame();
    }
    for (const FirstFrameEntry& e : firstFramesLater_) {
        firstFrames_.push_back(e);
        std::push_heap(firstFrames_.begin(), firstFrames_.end(), later);
    }
}

void World::RunPhysicsSteps() {
    const double step = time_.fixedStepTime;
    // The small addition keeps a quotient such as 4.9999999 from being floored to 4 when five
    // steps fit.
    const int maxSteps = static_cast<int>(std::floor(time_.maximumFrameTime / step + 1e-6));
    // Same slack as the routines' time waits: 0.02 s steps summed from 1/70 s frames must not drift a step late.
    constexpr double kSlack = 1e-7;
    int steps = 0;
    // With a step of 0.02, an accumulator of 0.05 runs two steps and carries 0.01 over. With a
    // limit of five steps, 0.33 runs five, and the 0.23 left is cut to 0.01 below.
    while (physicsAccumulator_ + kSlack >= step && steps < maxSteps) {
        time_.inPhysicsStep = true;
        time_.fixedTime += step;
        ForEachRunning(FrameHook::PhysicsStep, [](Component& c) { c.OnPhysicsStep(); });
        RunSystems(FramePhase::PhysicsSimulate);
        RunSystems(FramePhase::PhysicsCallbacks);
        time_.inPhysicsStep = false;
        physicsAccumulator_ -= step;
        ++steps;
    }
    // A frame longer than the catch-up limit drops the rest rather than spiralling.
    if (physicsAccumulator_ + kSlack >= step) physicsAccumulator_ = std::fmod(physicsAccumulator_, step);
    // The slack lets a step start slightly early, which can leave a tiny negative remainder.
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

void World::Frame(float unscaledFrameTime) {
    assert(unscaledFrameTime >= 0.0f);
    ++time_.frameCount;
    time_.unscaledFrameTime = unscaledFrameTime;
    // Game time and physics use the scaled length: 0.02 s at a scale of 0.5 advances both by 0.01.
    // At a scale of 0 no physics time is added, but OnFrame still runs.
    time_.frameDelta = unscaledFrameTime * time_.timeScale;
    time_.unscaledTime += unscaledFrameTime;
    time_.time += time_.frameDelta;
    physicsAccumulator_ += time_.frameDelta;

    RunSystems(FramePhase::Events);
    // Spawning comes before the first frames, so an object created during the last frame gets
    // OnFirstFrame before its first OnFrame.
    SpawnPending();
    RunFirstFrames();
    RunPhysicsSteps();
    RunSystems(FramePhase::Touch);
    ForEachRunning(FrameHook::Frame, [](Component& c) { c.OnFrame(); });
    routines_.ResumeFrame();
    RunSystems(FramePhase::Animate);
    ForEachRunning(FrameHook::LateFrame, [](Component& c) { c.OnLateFrame(); });
    RunSystems(FramePhase::Render);
    routines_.ResumeEndOfFrame();
    // Runs after rendering and before both compactions, as destroying is what leaves holes to
    // close.
    FlushDestroy();
    routines_.Compact();
    CompactRegistry();
}

}  // namespace engine
