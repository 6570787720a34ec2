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

    glm::vec3 position() const { return position_; }
    glm::quat rotation() const { return rotation_; }
    glm::vec3 scale() const { return scale_; }
    void SetPosition(glm::vec3 p) {
        position_ = p;
        Changed();
    }
    void SetRotation(glm::quat r) {
        rotation_ = glm::normalize(r);
        Changed();
    }
    void SetScale(glm::vec3 s) {
        scale_ = s;
        Changed();
    }

    glm::vec3 worldPosition() const;
    glm::quat worldRotation() const;
    glm::vec3 worldScale() const;
    void SetWorldPosition(glm::vec3 p);
    void SetWorldRotation(glm::quat r);
    void SetWorldPose(glm::vec3 p, glm::quat r) {
        SetWorldPosition(p);
        SetWorldRotation(r);
    }

    // Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
    glm::vec3 worldAngles() const;
    glm::vec3 angles() const;
    void SetWorldAngles(glm::vec3 degrees);
    void SetAngles(glm::vec3 degrees);

    glm::vec3 forward() const { return worldRotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return worldRotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return worldRotation() * glm::vec3(0, 1, 0); }

    glm::mat4 toWorldMatrix() const;
    glm::mat4 toLocalMatrix() const { return glm::inverse(toWorldMatrix()); }
    glm::vec3 LocalToWorld(glm::vec3 p) const;
    glm::vec3 WorldToLocal(glm::vec3 p) const;
    glm::vec3 LocalToWorldDirection(glm::vec3 d) const { return worldRotation() * d; }
    glm::vec3 WorldToLocalDirection(glm::vec3 d) const { return glm::inverse(worldRotation()) * d; }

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
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_{1.0f};
};

struct LifeToken;
const std::shared_ptr<LifeToken>& lifeTokenOf(const Transform* t);

// Rotation from Euler degrees in the engine's order (z, then x, then y).
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

}  // namespace engine
