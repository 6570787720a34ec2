// The per-world physics service: bookkeeping of colliders and bodies, the step (sliding bodies, trigger
// pairs) and the callback dispatch. Depends on the engine core, the colliders, the Body and the grid.
#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

#include "engine/core/Log.hpp"
#include "engine/physics/Body.hpp"

namespace engine {

namespace {

// A body moves at most this fraction of its thinnest solid's core per sub-step, so its core never
// reaches the far side of a wall however thin the wall is.
constexpr float kSubstepFraction = 0.45f;
// Beyond this many sub-steps a step's motion is cut short rather than let through a wall.
constexpr int kMaxSubsteps = 64;
constexpr int kSolverIterations = 4;
// Pushed this much past the surface, so a resting contact does not re-touch from rounding.
constexpr float kSkin = 1e-4f;
constexpr float kMinThickness = 1e-3f;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t lo = std::min(a, b);
    const std::uint32_t hi = std::max(a, b);
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < Physics::kLayerCount; }

}  // namespace

Physics::Physics(World& world) : world_(world), channel_(world.OpenTransformChannel()) {
    // Services live as long as their world, so these systems never outlive the service.
    world_.AddSystem(FramePhase::PhysicsSimulate, [this] { Simulate(); });
    world_.AddSystem(FramePhase::PhysicsCallbacks, [this] { DispatchCallbacks(); });
}

Physics::~Physics() = default;

Physics& Physics::Of(World& world) {
    if (auto* existing = world.Service<Physics>()) return *existing;
    return world.AddService<Physics>(world);
}

// ---- layers ----

void Physics::IgnoreLayerPair(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics: layers run from 0 to 31; asked to change " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return Ignores(a, b);
}

int Physics::LayerOf(const Collider& c) {
    return static_cast<int>(static_cast<unsigned>(c.sceneObject().layer()) & 31u);
}

Body* Physics::FindBody(const Collider& c) { return c.attachedBody(); }

// ---- joining and leaving ----

void Physics::Join(Collider& collider) {
    collider.physics_ = this;
    // Disabled and enabled again before its last pairs were closed: it simply stays.
    if (collider.slot_ != Collider::kNoSlot && collider.slot_ < entries_.size()) {
        Entry& e = entries_[collider.slot_];
        if (e.collider == &collider && e.role == Role::Left) {
            e.role = Role::Pending;
            pending_.push_back(collider.slot_);
            return;
        }
    }
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e = Entry{};
    e.collider = &collider;
    e.object = &collider.sceneObject();
    e.role = Role::Pending;
    collider.slot_ = slot;
    pending_.push_back(slot);
}

void Physics::Leave(Collider& collider) {
    if (collider.slot_ == Collider::kNoSlot || collider.slot_ >= entries_.size()) return;
    Entry& e = entries_[collider.slot_];
    if (e.collider != &collider || e.role == Role::Left || e.role == Role::Free) return;
    if (e.role == Role::Static || e.inGrid) TouchStatic(collider.slot_);
    if (e.role == Role::Tracked || e.inTracked) TouchTracked(collider.slot_);
    if (e.role == Role::Moving) moversDirty_ = true;
    e.role = Role::Left;
    e.body = nullptr;
    e.leftAtStep = stepCount_;
    // While the collider and its transform are still there.
    UpdateWatch(collider.slot_);
    if (!e.queued) {
        e.queued = true;
        leaving_.push_back(collider.slot_);
    }
}

void Physics::Forget(Collider& collider) {
    if (collider.slot_ == Collider::kNoSlot || collider.slot_ >= entries_.size()) return;
    Entry& e = entries_[collider.slot_];
    if (e.collider != &collider) return;
    if (e.role != Role::Left) Leave(collider);
    const Transform& t = collider.transform();
    Departed d{collider.slot_,
               collider.kind_,
               collider.params_,
               collider.isTrigger,
               collider.sceneObject().layer(),
               collider.sceneObject().name(),
               collider.sceneObject().tag(),
               t.worldPosition(),
               t.worldRotation(),
               t.worldScale()};
    departed_.push_back(std::move(d));
    e.collider = nullptr;
}

void Physics::ShapeChanged(Collider& collider) {
    if (collider.slot_ == Collider::kNoSlot || collider.slot_ >= entries_.size()) return;
    const Entry& e = entries_[collider.slot_];
    if (e.collider != &collider) return;
    if (e.role == Role::Static) TouchStatic(collider.slot_);
    if (e.role == Role::Tracked) TouchTracked(collider.slot_);
}

void Physics::Join(Body& body) {
    body.physics_ = this;
    body.joinedAsStatic_ = body.pairsAsStatic_;
    // A body that pairs as statics is never moved: it stays out of the bodies the step walks.
    if (!body.joinedAsStatic_) {
        body.index_ = static_cast<std::uint32_t>(bodies_.size());
        bodies_.push_back(&body);
    }
    body.newIndex_ = static_cast<std::uint32_t>(newBodies_.size());
    newBodies_.push_back(&body);
}

bool Physics::ForgetNewBody(Body& body) {
    // Joined since the last step: no collider has been given it yet.
    if (body.newIndex_ >= newBodies_.size() || newBodies_[body.newIndex_] != &body) return false;
    newBodies_[body.newIndex_] = nullptr;
    body.newIndex_ = Body::kNoIndex;
    return true;
}

void Physics::ForgetBodyInSubtree(const Transform& root, const Body& body) {
    for (const auto& c : root.sceneObject().components())
        if (auto* collider = Collider::From(c.get())) {
            const std::uint32_t slot = collider->slot_;
            if (slot >= entries_.size() || entries_[slot].collider != collider || entries_[slot].body != &body)
                continue;
            entries_[slot].body = nullptr;
            reclassify_.push_back(slot);
        }
    for (const Transform* child : root.children()) ForgetBodyInSubtree(*child, body);
}

void Physics::Leave(Body& body) {
    const bool wasNew = ForgetNewBody(body);
    if (body.joinedAsStatic_) {
        // Its colliders are under it: they find their new role at the next step.
        if (!wasNew) ForgetBodyInSubtree(body.transform(), body);
        return;
    }
    if (body.index_ < bodies_.size() && bodies_[body.index_] == &body) {
        bodies_[body.index_] = nullptr;
        bodyHoles_ = true;
    }
    body.index_ = Body::kNoIndex;
    if (wasNew) return;
    // Its colliders find their new role at the next step, when moving colliders look up their body again;
    // until then no callback goes to the body's object through them. Every collider that can hold this
    // body is in the moving list, which changes only at a step.
    for (std::uint32_t slot : moverSlots_)
        if (entries_[slot].body == &body) entries_[slot].body = nullptr;
}

void Physics::CompactBodies() {
    if (!bodyHoles_) return;
    std::size_t out = 0;
    for (Body* b : bodies_)
        if (b) {
            b->index_ = static_cast<std::uint32_t>(out);
            bodies_[out++] = b;
        }
    bodies_.resize(out);
    bodyHoles_ = false;
}

void Physics::ReleaseSlots() {
    // A slot is given back once the step after its collider left has sent its Exits.
    std::size_t out = 0;
    for (std::uint32_t slot : leaving_) {
        Entry& e = entries_[slot];
        if (e.role != Role::Left) {
            e.queued = false;
            continue;
        }
        if (e.leftAtStep >= stepCount_) {
            leaving_[out++] = slot;
            continue;
        }
        // Always taken out of the grid by the step that followed its leaving; this only guards the reuse.
        if (e.inGrid) UnfileStatic(slot);
        if (e.inTracked) UnfileTracked(slot);
        if (e.collider) e.collider->slot_ = Collider::kNoSlot;
        for (std::size_t i = 0; i < departed_.size(); ++i)
            if (departed_[i].slot == slot) {
                departed_[i] = std::move(departed_.back());
                departed_.pop_back();
                break;
            }
        e = Entry{};
        freeSlots_.push_back(slot);
    }
    leaving_.resize(out);
}

// ---- keeping the roles, the grid and the shapes up to date ----

void Physics::Classify(std::uint32_t slot) {
    Entry& e = entries_[slot];
    Body* body = FindBody(*e.collider);
    e.body = body;
    e.classifiedAt = world_.hierarchyVersion();
    SetRole(slot, body ? (body->joinedAsStatic_ ? Role::Tracked : Role::Moving) : Role::Static);
}

void Physics::SetRole(std::uint32_t slot, Role next) {
    Entry& e = entries_[slot];
    if (e.role == next) return;
    if (e.role == Role::Static || next == Role::Static || e.inGrid) TouchStatic(slot);
    if (e.role == Role::Tracked || next == Role::Tracked || e.inTracked) TouchTracked(slot);
    if (e.role == Role::Moving || next == Role::Moving) moversDirty_ = true;
    e.role = next;
    UpdateWatch(slot);
}

void Physics::UpdateWatch(std::uint32_t slot) {
    Entry& e = entries_[slot];
    const bool want = e.collider && (e.role == Role::Static || e.role == Role::Tracked);
    if (want == e.watching) return;
    e.watching = want;
    Transform& t = e.collider->transform();
    if (want)
        t.Watch(channel_);
    else
        t.Unwatch(channel_);
}

void Physics::ReclassifySubtree(const Transform& root) {
    for (const auto& c : root.sceneObject().components())
        if (auto* collider = Collider::From(c.get())) {
            const std::uint32_t slot = collider->slot_;
            if (slot >= entries_.size() || entries_[slot].collider != collider) continue;
            const Role role = entries_[slot].role;
            if (role == Role::Static || role == Role::Tracked) Classify(slot);
        }
    for (const Transform* child : root.children()) ReclassifySubtree(*child);
}

void Physics::TakeMoves() {
    moved_.clear();
    world_.TakeTransformChanges(channel_, [this](Transform& t) {
        for (const auto& c : t.sceneObject().components())
            if (auto* collider = Collider::From(c.get())) {
                const std::uint32_t slot = collider->slot_;
                if (slot < entries_.size() && entries_[slot].collider == collider) moved_.push_back(slot);
            }
    });
    const std::uint64_t hierarchy = world_.hierarchyVersion();
    for (std::uint32_t slot : moved_) {
        Entry& e = entries_[slot];
        if (e.role != Role::Static && e.role != Role::Tracked) continue;
        // Reparented (perhaps under a body or out from one): the role is looked at again.
        if (e.classifiedAt != hierarchy) Classify(slot);
        if (e.role == Role::Static) TouchStatic(slot);
        if (e.role == Role::Tracked) TouchTracked(slot);
    }
}

void Physics::TouchStatic(std::uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.touched) return;
    e.touched = true;
    staticTouched_.push_back(slot);
}

void Physics::TouchTracked(std::uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.trackedTouched) return;
    e.trackedTouched = true;
    trackedTouched_.push_back(slot);
}

bool Physics::FileStatic(std::uint32_t slot) {
    Entry& e = entries_[slot];
    const Collider& c = *e.collider;
    staticShapes_[slot] = c.worldShape();
    staticBounds_[slot] = staticShapes_[slot].bounds();
    if (!grid_.Insert(slot, staticBounds_)) return false;
    staticIndex_[slot] = static_cast<std::uint32_t>(staticSlots_.size());
    staticSlots_.push_back(slot);
    e.inGrid = true;
    return true;
}

void Physics::UnfileStatic(std::uint32_t slot) {
    // With the bounds it was filed with: it may have moved or been destroyed since.
    grid_.Remove(slot, staticBounds_);
    const std::uint32_t i = staticIndex_[slot];
    const auto last = static_cast<std::uint32_t>(staticSlots_.size() - 1);
    if (i != last) {
        staticSlots_[i] = staticSlots_[last];
        staticIndex_[staticSlots_[i]] = i;
    }
    staticSlots_.pop_back();
    entries_[slot].inGrid = false;
}

void Physics::SyncStatics() {
    if (staticShapes_.size() < entries_.size()) {
        staticShapes_.resize(entries_.size());
        staticBounds_.resize(entries_.size());
        staticIndex_.resize(entries_.size());
    }
    if (!staticsDirty_) {
        // Out first, then in again with the pose and shape they have now: one that was destroyed is
        // gone before anything is filed.
        for (std::uint32_t slot : staticTouched_)
            if (entries_[slot].inGrid) UnfileStatic(slot);
        for (std::uint32_t slot : staticTouched_) {
            const Entry& e = entries_[slot];
            if (e.role != Role::Static || e.inGrid) continue;
            // Outside the grid, or so many more than it was sized for that its cells would crowd.
            if (staticSlots_.size() > 2 * staticsAtBuild_ + 64 || !FileStatic(slot)) {
                staticsDirty_ = true;
                break;
            }
            ++refiles_;
        }
    }
    if (staticsDirty_) {
        RebuildStatics();
        return;
    }
    for (std::uint32_t slot : staticTouched_) entries_[slot].touched = false;
    staticTouched_.clear();
}

void Physics::UnfileTracked(std::uint32_t slot) {
    trackedGrid_.Remove(slot);
    const std::uint32_t i = trackedIndex_[slot];
    const auto last = static_cast<std::uint32_t>(tracked_.size() - 1);
    if (i != last) {
        tracked_[i] = tracked_[last];
        trackedIndex_[tracked_[i]] = i;
    }
    tracked_.pop_back();
    entries_[slot].inTracked = false;
}

void Physics::SyncTracked() {
    if (trackedShapes_.size() < entries_.size()) {
        trackedShapes_.resize(entries_.size());
        trackedBounds_.resize(entries_.size());
        trackedIndex_.resize(entries_.size());
    }
    for (std::uint32_t slot : trackedTouched_) {
        Entry& e = entries_[slot];
        e.trackedTouched = false;
        if (e.inTracked) UnfileTracked(slot);
        if (e.role != Role::Tracked) continue;
        trackedShapes_[slot] = e.collider->worldShape();
        trackedBounds_[slot] = trackedShapes_[slot].bounds();
        trackedGrid_.Insert(slot, trackedBounds_[slot]);
        trackedIndex_[slot] = static_cast<std::uint32_t>(tracked_.size());
        tracked_.push_back(slot);
        e.inTracked = true;
    }
    trackedTouched_.clear();
}

void Physics::RebuildStatics() {
    for (std::uint32_t slot : staticTouched_) entries_[slot].touched = false;
    staticTouched_.clear();

    staticSlots_.clear();
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        Entry& e = entries_[slot];
        e.inGrid = e.role == Role::Static;
        if (e.inGrid) staticSlots_.push_back(slot);
    }
    const std::size_t n = staticSlots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = staticSlots_[i];
        const Collider& c = *entries_[slot].collider;
        staticShapes_[slot] = c.worldShape();
        staticBounds_[slot] = staticShapes_[slot].bounds();
        staticIndex_[slot] = static_cast<std::uint32_t>(i);
    }
    grid_.Build(staticBounds_, staticSlots_, gridCellSize);
    staticsAtBuild_ = n;
    ++gridBuilds_;
    staticsDirty_ = false;
}

void Physics::RebuildMoverList() {
    moverSlots_.clear();
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot)
        if (entries_[slot].role == Role::Moving) moverSlots_.push_back(slot);
    const std::size_t n = moverSlots_.size();
    moverShapes_.resize(n);
    moverBounds_.resize(n);
    moverBody_.resize(n);
    moverOrder_.resize(n);
    moversDirty_ = false;
}

void Physics::UpdateMovers() {
    const std::size_t n = moverSlots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[moverSlots_[i]];
        moverShapes_[i] = e.collider->worldShape();
        moverBounds_[i] = moverShapes_[i].bounds();
        moverBody_[i] = e.body->index_;
    }
    // Each body's colliders, for the body to find its own shapes in one place.
    bodyMoverStart_.assign(bodies_.size() + 1, 0);
    for (std::size_t i = 0; i < n; ++i) ++bodyMoverStart_[moverBody_[i] + 1];
    for (std::size_t b = 0; b < bodies_.size(); ++b) bodyMoverStart_[b + 1] += bodyMoverStart_[b];
    bodyMovers_.resize(n);
    cursor_.assign(bodyMoverStart_.begin(), bodyMoverStart_.end());
    for (std::size_t i = 0; i < n; ++i) bodyMovers_[cursor_[moverBody_[i]]++] = static_cast<std::uint32_t>(i);
}

void Physics::Sync() {
    CompactBodies();
    // A body that arrived takes over the static colliders under it.
    for (Body* body : newBodies_)
        if (body) {
            body->newIndex_ = Body::kNoIndex;
            ReclassifySubtree(body->transform());
        }
    newBodies_.clear();
    for (std::uint32_t slot : pending_)
        if (entries_[slot].role == Role::Pending) Classify(slot);
    pending_.clear();
    // Colliders whose body that paired as statics went.
    for (std::uint32_t slot : reclassify_) {
        const Entry& e = entries_[slot];
        if (e.collider && (e.role == Role::Tracked || e.role == Role::Static)) Classify(slot);
    }
    reclassify_.clear();
    // Moving colliders look their body up again: it may have gone, or the collider been reparented.
    for (std::uint32_t slot : moverSlots_)
        if (entries_[slot].role == Role::Moving) Classify(slot);
    TakeMoves();
    SyncStatics();
    SyncTracked();
    if (moversDirty_) RebuildMoverList();
    UpdateMovers();
}

void Physics::SyncTransforms() { Sync(); }

// ---- the step ----

void Physics::Simulate() {
    ++stepCount_;
    Sync();
    MoveBodies(world_.time().fixedStepTime);
    FindPairs();
    MergePairs();
}

void Physics::MoveBodies(float dt) {
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        Body* body = bodies_[i];
        if (!body) continue;
        if (body->kinematic) {
            body->pendingForce_ = glm::vec3(0.0f);
            continue;
        }
        MoveBody(*body, i, dt);
    }
}

void Physics::GatherObstacles(std::uint32_t bodyIndex, const Bounds& swept) {
    obstacles_.clear();
    grid_.Query(swept, staticBounds_, [&](std::uint32_t s) {
        const Collider& c = *entries_[s].collider;
        if (!c.isTrigger) obstacles_.push_back({&staticShapes_[s], LayerOf(c)});
    });
    trackedGrid_.Query(swept, trackedBounds_, [&](std::uint32_t s) {
        const Collider& c = *entries_[s].collider;
        if (!c.isTrigger) obstacles_.push_back({&trackedShapes_[s], LayerOf(c)});
    });
    for (std::size_t m = 0; m < moverSlots_.size(); ++m) {
        if (moverBody_[m] == bodyIndex || !moverBounds_[m].Intersects(swept)) continue;
        const Collider& c = *entries_[moverSlots_[m]].collider;
        if (!c.isTrigger) obstacles_.push_back({&moverShapes_[m], LayerOf(c)});
    }
}

void Physics::ShiftOwnSolids(glm::vec3 delta) {
    for (const OwnSolid& own : ownSolids_) moverShapes_[own.mover].Translate(delta);
}

float Physics::WorstPenetration() const {
    float worst = 0.0f;
    for (const OwnSolid& own : ownSolids_)
        for (const Obstacle& o : obstacles_) {
            if (Ignores(own.layer, o.layer)) continue;
            Contact c;
            if (Penetration(moverShapes_[own.mover], *o.shape, c)) worst = std::max(worst, c.depth / own.thickness);
        }
    return worst;
}

void Physics::MoveBody(Body& body, std::uint32_t bodyIndex, float dt) {
    glm::vec3 keep(1.0f);
    if (HasAny(body.locks, BodyLocks::LockX)) keep.x = 0.0f;
    if (HasAny(body.locks, BodyLocks::LockY)) keep.y = 0.0f;
    if (HasAny(body.locks, BodyLocks::LockZ)) keep.z = 0.0f;

    glm::vec3 v = body.velocity;
    if (body.useGravity) v += gravity * dt;
    if (body.mass > 0.0f) v += body.pendingForce_ / body.mass * dt;
    body.pendingForce_ = glm::vec3(0.0f);
    if (body.linearDamping > 0.0f) v *= 1.0f / (1.0f + body.linearDamping * dt);
    v *= keep;

    const std::uint32_t begin = bodyMoverStart_[bodyIndex];
    const std::uint32_t end = bodyMoverStart_[bodyIndex + 1];
    ownSolids_.clear();
    float thickness = std::numeric_limits<float>::max();
    Bounds swept;
    for (std::uint32_t k = begin; k < end; ++k) {
        const std::uint32_t m = bodyMovers_[k];
        const Collider& c = *entries_[moverSlots_[m]].collider;
        if (c.isTrigger) continue;
        const float core = std::max(moverShapes_[m].coreThickness(), kMinThickness);
        swept = ownSolids_.empty() ? moverBounds_[m] : swept.Union(moverBounds_[m]);
        ownSolids_.push_back({m, LayerOf(c), core});
        thickness = std::min(thickness, core);
    }

    glm::vec3 d = v * dt;
    glm::vec3 total(0.0f);
    if (ownSolids_.empty()) {
        total = d;
    } else {
        const float maxStep = kSubstepFraction * thickness;
        const float length = glm::length(d);
        int substeps = std::max(1, static_cast<int>(std::ceil(length / maxStep)));
        if (substeps > kMaxSubsteps) {
            d *= static_cast<float>(kMaxSubsteps) * maxStep / length;
            substeps = kMaxSubsteps;
        }
        GatherObstacles(bodyIndex, swept.Expanded(glm::length(d) + thickness));
        if (obstacles_.empty()) {
            total = d;
        } else {
            glm::vec3 step = d / static_cast<float>(substeps);
            float worstBefore = WorstPenetration();
            for (int i = 0; i < substeps; ++i) {
                const glm::vec3 stepStart = total;
                ShiftOwnSolids(step);
                total += step;
                for (int iteration = 0; iteration < kSolverIterations; ++iteration) {
                    bool pushed = false;
                    for (const OwnSolid& own : ownSolids_)
                        for (const Obstacle& o : obstacles_) {
                            if (Ignores(own.layer, o.layer)) continue;
                            Contact c;
                            if (!Penetration(moverShapes_[own.mover], *o.shape, c)) continue;
                            const glm::vec3 push = c.normal * (c.depth + kSkin) * keep;
                            ShiftOwnSolids(push);
                            total += push;
                            pushed = true;
                            // Slide: what went into the surface is gone, from the velocity and the rest of the step.
                            const float into = glm::dot(v, c.normal);
                            if (into < 0.0f) v = (v - into * c.normal) * keep;
                            const float ahead = glm::dot(step, c.normal);
                            if (ahead < 0.0f) step = (step - ahead * c.normal) * keep;
                        }
                    if (!pushed) break;
                }
                // Pushes that fought each other (a narrow corner) and left the core deeper in than it
                // was: stay where the sub-step began rather than risk coming out on the far side.
                const float worst = WorstPenetration();
                if (worst > 0.5f && worst > worstBefore + 1e-3f) {
                    ShiftOwnSolids(stepStart - total);
                    total = stepStart;
                    break;
                }
                worstBefore = worst;
            }
        }
    }
    body.velocity = v;

    if (total != glm::vec3(0.0f)) {
        Transform& t = body.transform();
        t.SetWorldPosition(t.worldPosition() + total);
    }
    // The body's colliders where it ended, for the bodies after it and for the trigger pairs.
    for (std::uint32_t k = begin; k < end; ++k) {
        const std::uint32_t m = bodyMovers_[k];
        moverShapes_[m] = entries_[moverSlots_[m]].collider->worldShape();
        moverBounds_[m] = moverShapes_[m].bounds();
    }
}

void Physics::FindPairs() {
    found_.clear();
    const std::size_t n = moverSlots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = moverSlots_[i];
        const Collider& c = *entries_[slot].collider;
        const bool trigger = c.isTrigger;
        const int layer = LayerOf(c);
        const Shape& shape = moverShapes_[i];
        // A trigger that ignores no layer pairs with whatever it overlaps: the other collider need not
        // be read at all, which is most of a query's cost over a field of cells.
        const bool ignoresSome = ignore_[layer] != 0;
        auto wanted = [&](std::uint32_t s) {
            if (trigger && !ignoresSome) return true;
            const Collider& other = *entries_[s].collider;
            if (!trigger && !other.isTrigger) return false;
            return !Ignores(layer, LayerOf(other));
        };
        grid_.Query(moverBounds_[i], staticBounds_, [&](std::uint32_t s) {
            if (wanted(s) && Overlaps(shape, staticShapes_[s])) found_.push_back(PairKey(slot, s));
        });
        trackedGrid_.Query(moverBounds_[i], trackedBounds_, [&](std::uint32_t s) {
            if (wanted(s) && Overlaps(shape, trackedShapes_[s])) found_.push_back(PairKey(slot, s));
        });
    }

    // Moving against moving: sweep along x.
    for (std::size_t i = 0; i < n; ++i) moverOrder_[i] = static_cast<std::uint32_t>(i);
    std::sort(moverOrder_.begin(), moverOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const float ax = moverBounds_[a].min.x, bx = moverBounds_[b].min.x;
        return ax != bx ? ax < bx : a < b;
    });
    for (std::size_t ai = 0; ai < n; ++ai) {
        const std::uint32_t a = moverOrder_[ai];
        const Collider& ca = *entries_[moverSlots_[a]].collider;
        for (std::size_t bi = ai + 1; bi < n; ++bi) {
            const std::uint32_t b = moverOrder_[bi];
            if (moverBounds_[b].min.x > moverBounds_[a].max.x) break;
            if (moverBody_[a] == moverBody_[b] || !moverBounds_[a].Intersects(moverBounds_[b])) continue;
            const Collider& cb = *entries_[moverSlots_[b]].collider;
            if (!ca.isTrigger && !cb.isTrigger) continue;
            if (Ignores(LayerOf(ca), LayerOf(cb))) continue;
            if (Overlaps(moverShapes_[a], moverShapes_[b])) found_.push_back(PairKey(moverSlots_[a], moverSlots_[b]));
        }
    }
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
}

void Physics::MergePairs() {
    // Exits before Enters before Stays, each in pair order: a receiver hears of leaving one cell before
    // entering the next. The merge walks the pairs in order, so each kind only needs its own list.
    events_.clear();
    enters_.clear();
    stays_.clear();
    nextActive_.clear();
    std::size_t i = 0, j = 0;
    while (i < active_.size() || j < found_.size()) {
        if (j == found_.size() || (i < active_.size() && active_[i] < found_[j])) {
            events_.push_back({active_[i++], EventKind::Exit});
        } else if (i == active_.size() || found_[j] < active_[i]) {
            enters_.push_back({found_[j], EventKind::Enter});
            nextActive_.push_back(found_[j++]);
        } else {
            stays_.push_back({found_[j], EventKind::Stay});
            nextActive_.push_back(found_[j]);
            ++i;
            ++j;
        }
    }
    active_.swap(nextActive_);
    events_.insert(events_.end(), enters_.begin(), enters_.end());
    events_.insert(events_.end(), stays_.begin(), stays_.end());
}

// ---- dispatch ----

bool Physics::Receives(std::uint32_t slot) const {
    const Entry& e = entries_[slot];
    return e.collider && e.role != Role::Left && e.role != Role::Free;
}

Collider& Physics::Ghost(ColliderKind kind) {
    if (!ghostWorld_) ghostWorld_ = std::make_unique<World>();
    Collider*& ghost = ghosts_[static_cast<int>(kind)];
    if (!ghost) {
        // Never spawned: its components are never created, never run, and never join a service.
        SceneObject& o = ghostWorld_->CreateObject("departed");
        switch (kind) {
            case ColliderKind::Box:
                ghost = &o.AddComponent<BoxCollider>();
                break;
            case ColliderKind::Sphere:
                ghost = &o.AddComponent<SphereCollider>();
                break;
            case ColliderKind::Capsule:
                ghost = &o.AddComponent<CapsuleCollider>();
                break;
        }
    }
    return *ghost;
}

Collider* Physics::Resolve(std::uint32_t slot) {
    if (Collider* c = entries_[slot].collider) return c;
    for (const Departed& d : departed_) {
        if (d.slot != slot) continue;
        Collider& ghost = Ghost(d.kind);
        SceneObject& o = ghost.sceneObject();
        o.SetName(d.name);
        o.SetTag(d.tag);
        o.SetLayer(d.layer);
        o.transform().SetPosition(d.position);
        o.transform().SetRotation(d.rotation);
        o.transform().SetScale(d.scale);
        ghost.params_ = d.params;
        ghost.isTrigger = d.isTrigger;
        return &ghost;
    }
    return nullptr;
}

std::uint8_t Physics::HookOf(EventKind kind) {
    return kind == EventKind::Enter  ? kTriggerEnterHookBit
           : kind == EventKind::Stay ? kTriggerStayHookBit
                                     : kTriggerExitHookBit;
}

bool Physics::DeliverToObject(SceneObject& object, std::uint32_t receiver, std::uint32_t other, EventKind kind) {
    // Components added by these callbacks wait for the next event; indices, since the list may grow.
    const std::size_t count = object.components().size();
    const std::uint8_t hook = HookOf(kind);
    if (!(object.componentHooks() & hook)) return true;
    for (std::size_t i = 0; i < count && i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        // A component whose class does not override the callback would do nothing with it.
        if (!c->isRunning() || !c->OverridesAny(hook)) continue;
        Collider* o = Resolve(other);
        if (!o) return false;
        switch (kind) {
            case EventKind::Enter:
                c->OnOverlapBegin(*o);
                break;
            case EventKind::Stay:
                c->OnOverlapStay(*o);
                break;
            case EventKind::Exit:
                c->OnOverlapEnd(*o);
                break;
        }
        if (!Receives(receiver)) return false;
    }
    return true;
}

void Physics::DeliverSide(std::uint32_t receiver, std::uint32_t other, EventKind kind) {
    if (!Receives(receiver)) return;
    SceneObject& object = *entries_[receiver].object;
    if (!DeliverToObject(object, receiver, other, kind)) return;
    // The body this step found for the collider; a body that left since is cleared from its entries.
    const Role role = entries_[receiver].role;
    Body* body = role == Role::Moving || role == Role::Tracked ? entries_[receiver].body : nullptr;
    if (body && &body->sceneObject() != &object) DeliverToObject(body->sceneObject(), receiver, other, kind);
}

bool Physics::Hears(std::uint32_t receiver, std::uint8_t hook) const {
    if (!Receives(receiver)) return false;
    const Entry& e = entries_[receiver];
    if (e.object->componentHooks() & hook) return true;
    const Body* body = e.role == Role::Moving || e.role == Role::Tracked ? e.body : nullptr;
    return body && (body->sceneObject().componentHooks() & hook);
}

void Physics::DispatchCallbacks() {
    // By index: callbacks may create colliders, which grows entries_ but never touches events_. A side
    // with nothing to hear (most are sand cells) is passed over without a call; each side is asked
    // only once the other has heard, as its callbacks may have changed it.
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const Event e = events_[k];
        const auto lo = static_cast<std::uint32_t>(e.pair >> 32);
        const auto hi = static_cast<std::uint32_t>(e.pair & 0xffffffffu);
        const std::uint8_t hook = HookOf(e.kind);
        if (Hears(lo, hook)) DeliverSide(lo, hi, e.kind);
        if (Hears(hi, hook)) DeliverSide(hi, lo, e.kind);
    }
    events_.clear();
    ReleaseSlots();
}

// ---- queries ----

std::size_t Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& results,
                                   std::uint32_t layerMask, QueryTriggers triggers) {
    results.clear();
    querySlots_.clear();
    const Shape probe = Shape::Sphere(center, std::abs(radius));
    const Bounds area = probe.bounds();
    auto wanted = [&](const Collider& c) {
        if (triggers == QueryTriggers::Ignore && c.isTrigger) return false;
        return ((layerMask >> LayerOf(c)) & 1u) != 0;
    };
    grid_.Query(area, staticBounds_, [&](std::uint32_t s) {
        const Entry& e = entries_[s];
        if (e.role != Role::Static || !wanted(*e.collider)) return;
        if (Overlaps(probe, staticShapes_[s])) querySlots_.push_back(s);
    });
    trackedGrid_.Query(area, trackedBounds_, [&](std::uint32_t s) {
        const Entry& e = entries_[s];
        if (e.role != Role::Tracked || !wanted(*e.collider)) return;
        if (Overlaps(probe, trackedShapes_[s])) querySlots_.push_back(s);
    });
    for (std::size_t m = 0; m < moverSlots_.size(); ++m) {
        const Entry& e = entries_[moverSlots_[m]];
        if (e.role != Role::Moving || !moverBounds_[m].Intersects(area) || !wanted(*e.collider)) continue;
        if (Overlaps(probe, moverShapes_[m])) querySlots_.push_back(moverSlots_[m]);
    }
    std::sort(querySlots_.begin(), querySlots_.end());
    for (std::uint32_t slot : querySlots_) results.push_back(entries_[slot].collider);
    return results.size();
}

}  // namespace engine
