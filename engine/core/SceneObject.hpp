// Scene objects: a name, a tag, a layer, an active flag, one transform and the components they own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Component;
class World;
template <class T>
constexpr std::uint8_t ComponentHooksOf();
struct Prefab;

class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool HasTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeOwn() const { return activeOwn_; }
    bool active() const { return activeInScene_; }
    // Runs the enable and disable hooks of every component whose state changes, children included;
    // routines of components on objects that become inactive stop.
    void SwitchOn(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    bool spawned() const { return spawned_; }
    bool destroying() const { return destroying_; }

    // The prefab that built this object, so a live object can be cloned; empty for hand-built objects.
    const std::shared_ptr<const Prefab>& prefab() const { return prefab_; }

    // Kept when a scene is loaded again.
    bool survivesSceneLoad = false;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), ComponentHooksOf<T>());
        return ref;
    }

    template <class T>
    T* Get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroying(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroying(*c)) out.push_back(t);
        return out;
    }
    // This object first, then up the parent chain; inactive objects are skipped unless asked for.
    template <class T>
    T* GetInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const SceneObject& o = t->sceneObject();
            if (!includeInactive && !o.active()) continue;
            if (T* found = o.Get<T>()) return found;
        }
        return nullptr;
    }
    // This object and its descendants, depth first in child order.
    template <class T>
    std::vector<T*> GetInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindInChildren(bool includeInactive = false) const {
        if (!includeInactive && !active()) return nullptr;
        if (T* t = Get<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->sceneObject().FindInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every hook some component ever added here overrides (see ComponentHooksOf): a callback none of
    // them overrides need not look at the components at all.
    std::uint8_t componentHooks() const { return componentHooks_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component, std::uint8_t hooks);
    void OnParentChanged();
    void RefreshActiveInScene();
    static bool IsComponentDestroying(const Component& c);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !active()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroying(*c)) out.push_back(t);
        for (Transform* child : transform_.children()) child->sceneObject().CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeOwn_ = true;
    bool activeInScene_ = true;
    bool spawned_ = false;
    bool destroying_ = false;
    std::size_t worldIndex_ = 0;
    std::uint8_t componentHooks_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const Prefab> prefab_;
};

}  // namespace engine

#include "engine/core/Component.hpp"
