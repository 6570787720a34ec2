// Small pieces the physics tests share: one-step frames, scene builders for cells, walls and bodies,
// and a component that writes every trigger callback it receives into a shared log.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Body.hpp"

namespace physics_test {

using Log = std::vector<std::string>;

// One frame of exactly one physics step.
constexpr float kStep = 0.02f;

inline void Steps(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
}

// Runs one step and answers what was logged during it.
inline Log StepLog(engine::World& world, Log& log) {
    log.clear();
    world.Frame(kStep);
    return log;
}

// Logs "Enter:<this object>/<other collider's object>" (and Stay, Exit). An optional action runs after
// the entry is written, so a test can make a callback change the scene.
class TriggerRecorder : public engine::Component {
public:
    TriggerRecorder(Log& log, std::string label) : log_(&log), label_(std::move(label)) {}

    void OnOverlapBegin(engine::Collider& other) override { Put("Enter", other); }
    void OnOverlapStay(engine::Collider& other) override { Put("Stay", other); }
    void OnOverlapEnd(engine::Collider& other) override { Put("Exit", other); }

    std::function<void(const std::string& kind, engine::Collider& other)> action;

private:
    void Put(const std::string& kind, engine::Collider& other) {
        log_->push_back(kind + ":" + label_ + "/" + other.sceneObject().name());
        if (action) action(kind, other);
    }
    Log* log_;
    std::string label_;
};

// Keeps its body's velocity at a set value every step, as a steering component would.
class Pusher : public engine::Component {
public:
    explicit Pusher(glm::vec3 v) : velocity(v) {}
    void OnPhysicsStep() override {
        if (auto* body = Get<engine::Body>()) body->velocity = velocity;
    }
    glm::vec3 velocity;
};

inline std::size_t Count(const Log& log, const std::string& entry) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
}

inline engine::SceneObject& Spawned(engine::World& world, engine::SceneObject& o) {
    world.Spawn(o);
    return o;
}

// A static box; a trigger cell unless solid is asked for.
inline engine::SceneObject& AddBox(engine::World& world, const std::string& name, glm::vec3 position, glm::vec3 size,
                                   bool trigger, Log* log = nullptr, engine::SceneObject* parent = nullptr) {
    auto& o = world.CreateObject(name, parent);
    o.transform().SetWorldPosition(position);
    auto& box = o.AddComponent<engine::BoxCollider>(size);
    box.isTrigger = trigger;
    if (log) o.AddComponent<TriggerRecorder>(*log, name);
    return o;
}

// A sphere with a Body.
inline engine::SceneObject& AddBall(engine::World& world, const std::string& name, glm::vec3 position, float radius,
                                    bool kinematic, bool trigger, Log* log = nullptr) {
    auto& o = world.CreateObject(name);
    o.transform().SetWorldPosition(position);
    auto& body = o.AddComponent<engine::Body>();
    body.kinematic = kinematic;
    auto& sphere = o.AddComponent<engine::SphereCollider>(radius);
    sphere.isTrigger = trigger;
    if (log) o.AddComponent<TriggerRecorder>(*log, name);
    return o;
}

inline engine::Body& BodyOf(engine::SceneObject& o) { return *o.Get<engine::Body>(); }
inline engine::Collider& ColliderOf(engine::SceneObject& o) { return *o.Get<engine::Collider>(); }

}  // namespace physics_test
