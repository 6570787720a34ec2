#include "engine/core/Transform.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

const std::shared_ptr<LifeToken>& lifeTokenOf(const Transform* t) { return t->sceneObject().lifeToken(); }

glm::quat QuatFromEuler(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 EulerFromQuat(glm::quat q) {
    // Inverse of y * x * z: read pitch from the rotated forward and up.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn in y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0.0f) deg += 360.0f;
        // A hair below zero wraps to 360.0f exactly in float; that is 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->LocalToWorld(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(glm::vec3 p) {
    localPosition_ = parent_ ? parent_->WorldToLocal(p) : p;
    Changed();
}

void Transform::SetRotation(glm::quat r) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
    Changed();
}

glm::vec3 Transform::angles() const { return EulerFromQuat(rotation()); }
glm::vec3 Transform::localAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
void Transform::SetLocalAngles(glm::vec3 degrees) {
    localRotation_ = QuatFromEuler(degrees);
    Changed();
}

glm::vec3 Transform::LocalToWorld(glm::vec3 p) const {
    glm::vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->LocalToWorld(local) : local;
}

glm::vec3 Transform::WorldToLocal(glm::vec3 p) const {
    glm::vec3 inParent = parent_ ? parent_->WorldToLocal(p) : p;
    glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    assert(newParent != this && !(newParent && newParent->IsChildOf(*this)) && "a transform cannot parent its own ancestor");
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    const bool watchedHereOrBelow = (watchedBelow_[0] | watchedBelow_[1]) != 0;
    if (watchedHereOrBelow && parent_) parent_->AddWatchedBelow(watchedBelow_, false);
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (watchedHereOrBelow && parent_) parent_->AddWatchedBelow(watchedBelow_, true);
    ++owner_->world().hierarchyVersion_;
    Changed();
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    owner_->OnParentChanged();
}

void Transform::AddWatchedBelow(const std::uint32_t counts[kWatchChannels], bool add) {
    for (Transform* t = this; t; t = t->parent_)
        for (int ch = 0; ch < kWatchChannels; ++ch) t->watchedBelow_[ch] = add ? t->watchedBelow_[ch] + counts[ch] : t->watchedBelow_[ch] - counts[ch];
}

void Transform::Watch(int channel) {
    ++watchedHere_[channel];
    for (Transform* t = this; t; t = t->parent_) ++t->watchedBelow_[channel];
}

void Transform::Unwatch(int channel) {
    if (watchedHere_[channel] == 0) return;
    --watchedHere_[channel];
    for (Transform* t = this; t; t = t->parent_) --t->watchedBelow_[channel];
}

void Transform::QueueChange() {
    World& world = owner_->world();
    for (int ch = 0; ch < kWatchChannels; ++ch) {
        if (watchedBelow_[ch] == 0 || queuedAt_[ch] != kNotQueued) continue;
        auto& list = world.transformChanges_[ch];
        queuedAt_[ch] = static_cast<std::uint32_t>(list.size());
        list.push_back(this);
    }
}

Transform* Transform::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->sceneObject().name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine
