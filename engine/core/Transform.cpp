/*
 * Holds each pose relative to the parent and derives world values by walking the parent chain on
 * every call, with no cached matrix. World setters convert into the parent's space before storing.
 * Watch counts are summed up the ancestors, so QueueChange can tell from one transform whether
 * anything at or below it is watched. SetParent must therefore move those counts along with the
 * links.
 */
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
    // The rightmost factor acts first: z, then x, then y. EulerFromQuat relies on this order.
    return qy * qx * qz;
}

glm::vec3 EulerFromQuat(glm::quat q) {
    // Inverse of y * x * z: read pitch from the rotated forward and up.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm indexes columns first, so m[2] is the rotated forward axis. A pitch of 30 degrees gives
    // m[2][1] = -0.5, hence sx = 0.5.
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Near a pitch of 90 degrees the cosine of x nears zero and both atan2 calls would work on
    // vanishing arguments.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn in y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign, so -450 becomes -90 here and 270 after the next line.
        deg = std::fmod(deg, 360.0f);
        if (deg < 0.0f) deg += 360.0f;
        // A hair below zero wraps to 360.0f exactly in float; that is 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::mat4 Transform::toWorldMatrix() const {
    glm::mat4 local =
        glm::translate(glm::mat4(1.0f), position_) * glm::mat4_cast(rotation_) * glm::scale(glm::mat4(1.0f), scale_);
    return parent_ ? parent_->toWorldMatrix() * local : local;
}

glm::vec3 Transform::worldPosition() const { return parent_ ? parent_->LocalToWorld(position_) : position_; }

glm::quat Transform::worldRotation() const { return parent_ ? parent_->worldRotation() * rotation_ : rotation_; }

glm::vec3 Transform::worldScale() const { return parent_ ? parent_->worldScale() * scale_ : scale_; }

void Transform::SetWorldPosition(glm::vec3 p) {
    position_ = parent_ ? parent_->WorldToLocal(p) : p;
    Changed();
}

void Transform::SetWorldRotation(glm::quat r) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->worldRotation()) * r : r);
    Changed();
}

glm::vec3 Transform::worldAngles() const { return EulerFromQuat(worldRotation()); }
glm::vec3 Transform::angles() const { return EulerFromQuat(rotation_); }
void Transform::SetWorldAngles(glm::vec3 degrees) { SetWorldRotation(QuatFromEuler(degrees)); }
void Transform::SetAngles(glm::vec3 degrees) {
    rotation_ = QuatFromEuler(degrees);
    Changed();
}

glm::vec3 Transform::LocalToWorld(glm::vec3 p) const {
    // Same order as toWorldMatrix: scale, rotate, translate. With scale 2, a 90 degree turn about
    // y and position (1,0,0), the point (0,0,1) becomes (0,0,2), (2,0,0), then (3,0,0).
    glm::vec3 local = position_ + rotation_ * (scale_ * p);
    return parent_ ? parent_->LocalToWorld(local) : local;
}

glm::vec3 Transform::WorldToLocal(glm::vec3 p) const {
    // Recursion undoes the topmost ancestor first, then each level down to this one.
    glm::vec3 inParent = parent_ ? parent_->WorldToLocal(p) : p;
    glm::vec3 unrotated = glm::inverse(rotation_) * (inParent - position_);
    // An axis scaled to zero has no inverse; it yields 0 rather than infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, scale_.x), safeDiv(unrotated.y, scale_.y), safeDiv(unrotated.z, scale_.z)};
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    assert(newParent != this && !(newParent && newParent->IsChildOf(*this)) &&
           "a transform cannot parent its own ancestor");
    // The world pose must be read before parent_ changes, since it is computed through the old
    // chain.
    glm::vec3 worldPos = worldPosition();
    glm::quat worldRot = worldRotation();
    glm::vec3 wasScale = worldScale();
    const bool watchedHereOrBelow = (watchedBelow_[0] | watchedBelow_[1]) != 0;
    // The old ancestors give up this subtree's counts while parent_ still leads to them; the new
    // ones gain them after the relink.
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
        SetWorldPosition(worldPos);
        SetWorldRotation(worldRot);
        glm::vec3 ps = parent_ ? parent_->worldScale() : glm::vec3(1.0f);
        // World scale 2 under a parent scale of 4 becomes 0.5. Under a zero parent scale the old
        // world scale is kept as the local one.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        scale_ = {safeDiv(wasScale.x, ps.x), safeDiv(wasScale.y, ps.y), safeDiv(wasScale.z, ps.z)};
    }
    // Comes last because it can change the active state of the whole subtree, which depends on the
    // new parent link.
    owner_->OnParentChanged();
}

void Transform::AddWatchedBelow(const std::uint32_t counts[kWatchChannels], bool add) {
    for (Transform* t = this; t; t = t->parent_)
        for (int ch = 0; ch < kWatchChannels; ++ch)
            t->watchedBelow_[ch] = add ? t->watchedBelow_[ch] + counts[ch] : t->watchedBelow_[ch] - counts[ch];
}

void Transform::Watch(int channel) {
    ++watchedHere_[channel];
    for (Transform* t = this; t; t = t->parent_) ++t->watchedBelow_[channel];
}

void Transform::Unwatch(int channel) {
    // An unmatched call stops here; otherwise it would take away counts that belong to other
    // watchers further up.
    if (watchedHere_[channel] == 0) return;
    --watchedHere_[channel];
    for (Transform* t = this; t; t = t->parent_) --t->watchedBelow_[channel];
}

void Transform::QueueChange() {
    World& world = owner_->world();
    for (int ch = 0; ch < kWatchChannels; ++ch) {
        // queuedAt_ holds this transform's index in the channel's list and doubles as the queued
        // mark, so repeated changes add one entry.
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
        // Siblings may share a name: if the rest of the path is not under this one, the search
        // goes on to the next.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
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
