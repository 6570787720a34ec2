// Node transforms: local position, rotation and scale, a parent and ordered children, world getters
// and setters. Coordinates: x right, y up, z forward; a yaw turns about +y from +z towards +x.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(glm::quat r) {
        localRotation_ = glm::normalize(r);
        Changed();
    }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        Changed();
    }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(glm::vec3 p);
    void SetRotation(glm::quat r);
    void SetPositionAndRotation(glm::vec3 p, glm::quat r) {
        SetPosition(p);
        SetRotation(r);
    }

    // Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
    glm::vec3 angles() const;
    glm::vec3 localAngles() const;
    void SetAngles(glm::vec3 degrees);
    void SetLocalAngles(glm::vec3 degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 LocalToWorld(glm::vec3 p) const;
    glm::vec3 WorldToLocal(glm::vec3 p) const;
    glm::vec3 LocalToWorldDirection(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    Transform* parent() const { return parent_; }
    // keepWorldPose keeps the world position, rotation and (as far as it can) scale.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const { return children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    Transform& root();

    // Change tracking for engine modules that keep data built from world poses (the physics grids,
    // the rope colliders). A module opens a channel of the world (World::OpenTransformChannel) and
    // watches the transforms it keeps data for; a change of the local pose or the parent of a watched
    // transform, or of any transform above one, queues the changed transform on the channel, and the
    // module visits just the watched transforms under what changed (World::TakeTransformChanges).
    // A transform with nothing watched at or below it pays one test per change.
    static constexpr int kWatchChannels = 2;
    void Watch(int channel);
    void Unwatch(int channel);
    bool watched(int channel) const { return watchedHere_[channel] != 0; }

private:
    friend class World;
    static constexpr std::uint32_t kNotQueued = 0xffffffffu;
    void Changed() {
        if ((watchedBelow_[0] | watchedBelow_[1]) != 0) QueueChange();
    }
    void QueueChange();
    void AddWatchedBelow(const std::uint32_t counts[kWatchChannels], bool add);

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    // Watches on this transform, and on it and everything below it, per channel.
    std::uint32_t watchedHere_[kWatchChannels] = {};
    std::uint32_t watchedBelow_[kWatchChannels] = {};
    // Its place in the world's list of changes of each channel.
    std::uint32_t queuedAt_[kWatchChannels] = {kNotQueued, kNotQueued};
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

struct LifeToken;
const std::shared_ptr<LifeToken>& lifeTokenOf(const Transform* t);

// Rotation from Euler degrees in the engine's order (z, then x, then y).
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

}  // namespace engine
