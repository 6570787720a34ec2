// The solver step: integration, pinned ends, XPBD distance and bend constraints (a plain chain solved
// whole, as one tridiagonal system), ground and collider contact with friction, sleeping. Depends on
// the engine core, Rope and RopeColliderWorld.
#include "engine/rope/RopeSolver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeColliderWorld.hpp"

namespace engine {

namespace {

// The smallest normal float: squares at least this large have not lost digits to underflow.
constexpr float kSmallestSquare = std::numeric_limits<float>::min();
// The largest error, as a share of its rest length, of a chain the whole-chain solve takes on; a
// substep whose chain is further off than that (an end yanked, elements halved) is swept this many
// times instead, in and out in turn.
constexpr float kWholeChainError = 0.25f;
constexpr int kFallbackSweeps = 6;

// Pushes a particle `depth` out along the normal. Only the part of the push that undoes this substep's
// approach becomes velocity; the rest (a collider appearing around the particle, moved into it, or
// thickened) moves the previous position too, so resolving it places the particle instead of launching it.
inline void PushOut(glm::vec3& x, glm::vec3& prev, glm::vec3 normal, float depth) {
    const float approach = std::max(0.0f, -glm::dot(x - prev, normal));
    x += normal * depth;
    if (depth > approach) prev += normal * (depth - approach);
}

// Position-based Coulomb friction: the sliding a contact may cancel is proportional to how deep the
// particle was pushed, so a resting particle (pushed only by gravity) feels mu * g, as it should.
inline void ApplyFriction(glm::vec3& x, glm::vec3 prev, glm::vec3 normal, float depth, float mu) {
    if (mu <= 0.0f) return;
    const glm::vec3 moved = x - prev;
    const glm::vec3 slide = moved - normal * glm::dot(moved, normal);
    const float slide2 = glm::dot(slide, slide);
    if (slide2 == 0.0f) return;
    const float limit = mu * depth;
    // A slide within the limit is cancelled whole. The squares compared in double are exact, and the
    // rounded root of a square no larger than limit's cannot exceed limit, so this answers as the
    // length itself would, without taking the root.
    if (limit >= 0.0f && static_cast<double>(slide2) <= static_cast<double>(limit) * static_cast<double>(limit)) {
        x -= slide;
        return;
    }
    const float len = std::sqrt(slide2);
    if (len <= 0.0f) return;
    x -= len <= limit ? slide : slide * (limit / len);
}

// One distance constraint's correction (XPBD): false when it has nothing to correct (both ends fixed,
// or the ends on top of each other). Updates the constraint's multiplier.
inline bool DistanceCorrection(glm::vec3 pa, glm::vec3 pb, float w, float restLength, float alpha, float& lambda,
                               glm::vec3& corr) {
    if (w <= 0.0f) return false;
    const glm::vec3 d = pa - pb;
    const float len = glm::length(d);
    if (len < 1e-9f) return false;
    const float dl = (-(len - restLength) - alpha * lambda) / (w + alpha);
    lambda += dl;
    corr = d * (dl / len);
    return true;
}

}  // namespace

void RopeSolver::OnCreate() { colliders_ = &RopeColliderWorld::For(world()); }

void RopeSolver::OnRemoved() {
    // The child ropes go down with us (parents' hooks run first); leave them nothing to call back into.
    for (Rope* r : ropes_) {
        r->solver_ = nullptr;
        r->solverIndices_.clear();
        r->distance_.clear();
        r->bend_.clear();
        r->elements_.clear();
    }
    ropes_.clear();
}

int RopeSolver::AddRope(Rope& rope, std::size_t capacity) {
    const std::size_t offset = positions_.size();
    const std::size_t size = offset + capacity;
    positions_.resize(size, glm::vec3(0.0f));
    prevPositions_.resize(size, glm::vec3(0.0f));
    velocities_.resize(size, glm::vec3(0.0f));
    invMasses_.resize(size, 0.0f);
    active_.resize(size, 0);
    owners_.resize(size);
    weights_.resize(size, 0.0f);
    stepStart_.resize(size, glm::vec3(0.0f));
    contactStart_.resize(size, 0);
    contactEnd_.resize(size, 0);
    contactCentre_.resize(size, glm::vec3(0.0f));
    contactReach_.resize(size, 0.0f);
    chainMarks_.resize(size, 0);
    loose_.reserve(size);
    rope.solverIndices_.resize(capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
        rope.solverIndices_[i] = static_cast<int>(offset + i);
        owners_[offset + i] = {&rope, static_cast<int>(i)};
    }
    if (distanceLambdas_.size() < capacity) {
        distanceLambdas_.resize(capacity, 0.0f);
        chainDirections_.resize(capacity, glm::vec3(0.0f));
        chainUpper_.resize(capacity, 0.0f);
        chainRight_.resize(capacity, 0.0f);
        bendLambdas_.resize(capacity, 0.0f);
    }
    // Room for a few contacts per particle, so a step over a dense field does not grow it.
    contacts_.reserve(size * 8);
    ropes_.push_back(&rope);
    rest_.emplace_back();
    return static_cast<int>(offset);
}

void RopeSolver::RemoveRope(Rope& rope) {
    auto it = std::find(ropes_.begin(), ropes_.end(), &rope);
    if (it == ropes_.end()) return;
    const auto offset = static_cast<std::ptrdiff_t>(rope.solverIndices_.empty() ? 0 : rope.solverIndices_[0]);
    const auto count = static_cast<std::ptrdiff_t>(rope.solverIndices_.size());
    auto cut = [&](auto& v) { v.erase(v.begin() + offset, v.begin() + offset + count); };
    cut(positions_);
    cut(prevPositions_);
    cut(velocities_);
    cut(invMasses_);
    cut(active_);
    cut(owners_);
    cut(weights_);
    cut(stepStart_);
    cut(contactStart_);
    cut(contactEnd_);
    cut(contactCentre_);
    cut(contactReach_);
    cut(chainMarks_);
    rest_.erase(rest_.begin() + (it - ropes_.begin()));
    ropes_.erase(it);
    // Indices moved: no rope is known to be resting any more.
    for (RestState& r : rest_) r.resting = false;
    // Ropes after the removed block move down; their indices and constraints follow.
    for (Rope* r : ropes_)
        if (!r->solverIndices_.empty() && r->solverIndices_[0] > offset) {
            for (int& si : r->solverIndices_) si -= static_cast<int>(count);
            r->RebuildConstraints();
        }
    rope.solverIndices_.clear();
    rope.distance_.clear();
    rope.bend_.clear();
}

RopeParticleOwner RopeSolver::OwnerOf(int solverIndex) const {
    if (solverIndex < 0 || static_cast<std::size_t>(solverIndex) >= owners_.size()) return {};
    return owners_[solverIndex];
}

void RopeSolver::Step(float dt) {
    if (!(dt > 0.0f)) return;
    if (colliders_) colliders_->Refresh();
    for (std::size_t i = 0; i < ropes_.size(); ++i) {
        Rope& r = *ropes_[i];
        if (r.isRunning() && !r.elements_.empty() && !r.solverIndices_.empty()) StepRope(r, rest_[i], dt);
    }
    ++stepCount_;
}

void RopeSolver::GatherParticle(int k, glm::vec3 p, float reach) {
    contactStart_[k] = static_cast<std::uint32_t>(contacts_.size());
    contactCentre_[k] = p;
    contactReach_[k] = reach;
    const float thickness = gathering_->thickness;
    colliders_->Query(p - glm::vec3(reach), p + glm::vec3(reach), [&](std::uint32_t c) {
        const RopeColliderShape& shape = colliders_->shape(c);
        Contact contact;
        contact.shape = shape;
        contact.reach = thickness + shape.thickness;
        contacts_.push_back(contact);
    });
    contactEnd_[k] = static_cast<std::uint32_t>(contacts_.size());
}

void RopeSolver::GatherContacts(Rope& rope, float dt) {
    contacts_.clear();
    gathering_ = &rope;
    const int begin = rope.solverIndices_.front();
    const int end = begin + static_cast<int>(rope.solverIndices_.size());
    for (int k = begin; k < end; ++k) contactStart_[k] = contactEnd_[k] = 0;
    if (!colliders_ || colliders_->colliderCount() == 0) return;
    for (int k = begin; k < end; ++k) {
        if (weights_[k] <= 0.0f) continue;
        // Far enough to cover this step's travel; the contacts themselves are tested every substep.
        GatherParticle(k, positions_[k], rope.thickness + glm::length(velocities_[k]) * dt + contactSkin);
    }
}

// One Gauss-Seidel sweep, forwards or backwards: each constraint sees what the one before it did, so
// the particle two neighbours share is carried from one to the next in registers rather than through
// memory. This is the sweep for any constraints; a plain chain takes SolveChain.
template <bool Forward>
void RopeSolver::SolveDistances(const Rope& rope, float alpha) {
    const RopeDistanceConstraint* cs = rope.distance_.data();
    const std::size_t n = rope.distance_.size();
    glm::vec3* x = positions_.data();
    const float* weights = weights_.data();
    float* lambdas = distanceLambdas_.data();
    int carried = -1;
    glm::vec3 carriedAt(0.0f);
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = Forward ? step : n - 1 - step;
        const RopeDistanceConstraint& c = cs[i];
        const float wa = weights[c.a], wb = weights[c.b];
        const float w = wa + wb;
        // The end shared with the constraint before: a forwards, b backwards.
        const glm::vec3 pa = Forward && c.a == carried ? carriedAt : x[c.a];
        const glm::vec3 pb = !Forward && c.b == carried ? carriedAt : x[c.b];
        carried = Forward ? c.b : c.a;
        carriedAt = Forward ? pb : pa;
        glm::vec3 corr;
        if (DistanceCorrection(pa, pb, w, c.restLength, alpha, lambdas[i], corr)) {
            const glm::vec3 a = pa + wa * corr, b = pb - wb * corr;
            x[c.a] = a;
            x[c.b] = b;
            carriedAt = Forward ? b : a;
        }
    }
}

// One Gauss-Seidel sweep over a plain chain, from both of its ends at once: inwards, from each end to
// the middle; outwards, the same constraints in the opposite order, from the middle to each end. The
// two halves share no particle, so their corrections (each a chain of a root and a division through
// every link) run side by side instead of one after the other, and a pull at either end still reaches
// the whole hose within an inward and an outward sweep. Outwards, `done(particle)` is told of each
// particle no later constraint of the sweep touches: every particle of the chain once.
template <bool Inward, class Done>
void RopeSolver::SolveChain(const Rope& rope, float alpha, Done&& done) {
    const RopeDistanceConstraint* cs = rope.distance_.data();
    const std::size_t n = rope.distance_.size();
    if (n == 0) return;
    glm::vec3* x = positions_.data();
    const float* weights = weights_.data();
    float* lambdas = distanceLambdas_.data();
    auto link = [&](std::size_t i, glm::vec3& pa, glm::vec3& pb) {
        const RopeDistanceConstraint& c = cs[i];
        const float wa = weights[c.a], wb = weights[c.b];
        glm::vec3 corr;
        if (DistanceCorrection(pa, pb, wa + wb, c.restLength, alpha, lambdas[i], corr)) {
            pa += wa * corr;
            pb -= wb * corr;
        }
    };
    // Constraints 0..k-1 are the start's half, n-k..n-1 the end's, and the one or two between them
    // the middle, which joins the halves.
    const std::size_t k = (n - 1) / 2;
    auto middle = [&](std::size_t i) {
        glm::vec3 pa = x[cs[i].a], pb = x[cs[i].b];
        link(i, pa, pb);
        x[cs[i].a] = pa;
        x[cs[i].b] = pb;
    };
    if constexpr (Inward) {
        // Each half carries the particle it shares with its next constraint: the start's half its
        // constraints' first particles, the end's half their second.
        glm::vec3 s = x[cs[0].a], e = x[cs[n - 1].b];
        for (std::size_t j = 0; j < k; ++j) {
            const std::size_t i = n - 1 - j;
            glm::vec3 sb = x[cs[j].b], ea = x[cs[i].a];
            link(j, s, sb);
            link(i, ea, e);
            x[cs[j].a] = s;
            x[cs[i].b] = e;
            s = sb;
            e = ea;
        }
        x[cs[k].a] = s;
        x[cs[n - 1 - k].b] = e;
        for (std::size_t i = k; i < n - k; ++i) middle(i);
    } else {
        for (std::size_t i = n - k; i-- > k;) middle(i);
        for (std::size_t i = k + 1; i < n - k; ++i) done(cs[i].a);
        glm::vec3 s = x[cs[k].a], e = x[cs[n - 1 - k].b];
        for (std::size_t j = k; j-- > 0;) {
            const std::size_t i = n - 1 - j;
            glm::vec3 sa = x[cs[j].a], eb = x[cs[i].b];
            link(j, sa, s);
            link(i, e, eb);
            x[cs[j].b] = s;
            x[cs[i].a] = e;
            done(cs[j].b);
            done(cs[i].a);
            s = sa;
            e = eb;
        }
        x[cs[0].a] = s;
        x[cs[n - 1].b] = e;
        done(cs[0].a);
        done(cs[n - 1].b);
    }
}

// The chain's distance constraints solved together: linearised at the particles' positions, the
// corrections of the multipliers solve (J W J^T + alpha) dl = -C - alpha l, which for a chain is
// tridiagonal (a constraint shares a particle with the one before and the one after it), so it is
// eliminated forwards and substituted backwards in one pass each way. The matrix is diagonally
// dominant (each row's diagonal holds both of its particles' weights, each off-diagonal one of them),
// so the elimination needs no pivoting.
bool RopeSolver::SolveChainWhole(const Rope& rope, float alpha) {
    const RopeDistanceConstraint* cs = rope.distance_.data();
    const std::size_t n = rope.distance_.size();
    if (n == 0) return false;
    glm::vec3* x = positions_.data();
    const float* weights = weights_.data();
    float* lambdas = distanceLambdas_.data();
    glm::vec3* dirs = chainDirections_.data();
    float* upper = chainUpper_.data();
    float* right = chainRight_.data();
    // Directions and errors. Linearised far from its solution (an end yanked through the chain) the
    // system overshoots; such a substep is left to the sweeps.
    float worst = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 d = x[cs[i].a] - x[cs[i].b];
        const float len = glm::length(d);
        worst = std::max(worst, std::abs(len - cs[i].restLength) - kWholeChainError * cs[i].restLength);
        if (len < 1e-9f) {
            dirs[i] = glm::vec3(0.0f);
            right[i] = 0.0f;
        } else {
            dirs[i] = d / len;
            right[i] = -(len - cs[i].restLength) - alpha * lambdas[i];
        }
    }
    if (worst > 0.0f) return false;
    // Forward elimination: upper[i] and right[i] become the eliminated row's, divided by its pivot.
    float prevUpper = 0.0f, prevRight = 0.0f, prevLower = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float wa = weights[cs[i].a], wb = weights[cs[i].b];
        const float diagonal = wa + wb + alpha;
        // The coupling with the next constraint through the particle they share.
        const float next = i + 1 < n ? -wb * glm::dot(dirs[i], dirs[i + 1]) : 0.0f;
        const float pivot = diagonal - prevLower * prevUpper;
        if (!(pivot > 1e-12f) || dirs[i] == glm::vec3(0.0f)) {
            // Nothing to move (both ends fixed, or no direction): this multiplier keeps its value and
            // the rows on either side no longer couple through it.
            upper[i] = 0.0f;
            right[i] = 0.0f;
            prevUpper = prevRight = 0.0f;
            prevLower = 0.0f;
            continue;
        }
        const float r = (right[i] - prevLower * prevRight) / pivot;
        upper[i] = next / pivot;
        right[i] = r;
        prevUpper = upper[i];
        prevRight = r;
        prevLower = next;
    }
    // Back substitution, applying each correction as it is known.
    float after = 0.0f;
    for (std::size_t i = n; i-- > 0;) {
        const float dl = right[i] - upper[i] * after;
        after = dl;
        lambdas[i] += dl;
        const glm::vec3 corr = dirs[i] * dl;
        x[cs[i].a] += weights[cs[i].a] * corr;
        x[cs[i].b] -= weights[cs[i].b] * corr;
    }
    return true;
}

void RopeSolver::SolveBending(const Rope& rope, float alpha) {
    const auto& cs = rope.bend_;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const RopeBendConstraint& c = cs[i];
        const float wa = weights_[c.a], wm = weights_[c.middle], wb = weights_[c.b];
        const float w = wm + 0.25f * (wa + wb);
        if (w <= 0.0f) continue;
        const glm::vec3 d = positions_[c.middle] - 0.5f * (positions_[c.a] + positions_[c.b]);
        const float len = glm::length(d);
        if (len < 1e-7f) continue;
        const glm::vec3 n = d / len;
        const float dl = (-len - alpha * bendLambdas_[i]) / (w + alpha);
        bendLambdas_[i] += dl;
        positions_[c.middle] += (wm * dl) * n;
        positions_[c.a] -= (0.5f * wa * dl) * n;
        positions_[c.b] -= (0.5f * wb * dl) * n;
    }
}

// Most candidates are neighbours the particle is not touching; their bounds say so cheaply (all six
// sides at once, rather than a branch a side), before any call.
inline bool RopeSolver::Apart(const Contact& contact, float r, glm::vec3 x) {
    const RopeColliderShape& s = contact.shape;
    return (x.x + r < s.boundsMin.x) | (x.x - r > s.boundsMax.x) | (x.y + r < s.boundsMin.y) |
           (x.y - r > s.boundsMax.y) | (x.z + r < s.boundsMin.z) | (x.z - r > s.boundsMax.z);
}

// One collider contact of a particle not Apart from it: pushed out of the collider's reach (the
// particle's radius is in it), with friction.
void RopeSolver::Collide(const Contact& contact, glm::vec3& x, glm::vec3& prev) {
    const RopeColliderShape& s = contact.shape;
    const float reach = contact.reach;
    float dist;
    glm::vec3 normal;
    if (s.kind == RopeColliderKind::Box) {
        // A box along the world axes (every sand cell) needs no turning into and out of its space: the
        // identity turn gives back the very same numbers.
        const glm::vec3 local = s.aligned ? x - s.center : s.toLocal * (x - s.center);
        const glm::vec3 q = glm::abs(local) - s.halfExtents;
        glm::vec3 nLocal(0.0f);
        const bool outX = q.x > 0.0f, outY = q.y > 0.0f, outZ = q.z > 0.0f;
        // Off one face only (a hose lying on a cell): the distance is that axis's excess and the normal
        // that axis. These are the numbers the corner formula below gives too (the root of a square is
        // the value itself, and a component over itself is one) as long as the square does not
        // underflow, without its root and divisions.
        if (outY && !outX && !outZ && q.y * q.y >= kSmallestSquare) {
            dist = q.y;
            nLocal.y = local.y < 0.0f ? -1.0f : 1.0f;
        } else if (outX && !outY && !outZ && q.x * q.x >= kSmallestSquare) {
            dist = q.x;
            nLocal.x = local.x < 0.0f ? -1.0f : 1.0f;
        } else if (outZ && !outX && !outY && q.z * q.z >= kSmallestSquare) {
            dist = q.z;
            nLocal.z = local.z < 0.0f ? -1.0f : 1.0f;
        } else {
            const glm::vec3 outside = glm::max(q, glm::vec3(0.0f));
            const float out = glm::length(outside);
            if (out > 0.0f) {
                dist = out;
                nLocal = (local - glm::clamp(local, -s.halfExtents, s.halfExtents)) / out;
            } else {
                // Inside: out through the nearest face (named, not indexed, so the vectors stay in
                // registers).
                if (q.x >= q.y && q.x >= q.z) {
                    dist = q.x;
                    nLocal.x = local.x < 0.0f ? -1.0f : 1.0f;
                } else if (q.y >= q.z) {
                    dist = q.y;
                    nLocal.y = local.y < 0.0f ? -1.0f : 1.0f;
                } else {
                    dist = q.z;
                    nLocal.z = local.z < 0.0f ? -1.0f : 1.0f;
                }
            }
        }
        if (dist >= reach) return;
        normal = s.aligned ? nLocal : glm::transpose(s.toLocal) * nLocal;
    } else {
        const glm::vec3 d = x - s.center;
        const float len = glm::length(d);
        dist = len - s.radius;
        if (dist >= reach) return;
        normal = len > 1e-7f ? d / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    const float depth = reach - dist;
    PushOut(x, prev, normal, depth);
    ApplyFriction(x, prev, normal, depth, s.friction);
}

// The rest of a substep for one free particle once the constraints are done with it: the ground, its
// collider contacts, its velocity and, unless this was the last substep, the next one's integration.
// All of it reads and writes that particle alone, so particles may be finished in any order.
inline void RopeSolver::Finish(int k, const SubstepEnd& e) {
    glm::vec3& x = positions_[k];
    glm::vec3& prev = prevPositions_[k];
    if (e.ground && x.y < e.floor) {
        const float depth = e.floor - x.y;
        PushOut(x, prev, glm::vec3(0.0f, 1.0f, 0.0f), depth);
        x.y = e.floor;
        ApplyFriction(x, prev, glm::vec3(0.0f, 1.0f, 0.0f), depth, e.groundFriction);
    }
    // Carried further than its contacts were searched (a yank pulled through the whole chain at once):
    // searched again where it is now.
    if (colliders_ && colliders_->colliderCount() != 0) {
        const glm::vec3 off = glm::abs(x - contactCentre_[k]);
        if (std::max(off.x, std::max(off.y, off.z)) + e.radius > contactReach_[k])
            GatherParticle(k, x, e.radius + glm::length(x - prev) + contactSkin);
    }
    const Contact* contacts = contacts_.data();
    for (std::uint32_t c = contactStart_[k], stop = contactEnd_[k]; c < stop; ++c)
        if (!Apart(contacts[c], e.radius, x)) Collide(contacts[c], x, prev);
    glm::vec3 v = (x - prev) / e.h * e.keep;
    const float speed2 = glm::dot(v, v);
    if (speed2 > e.maxSpeed2) v *= e.maxSpeed / std::sqrt(speed2);
    if (e.integrate) {
        prev = x;
        v += e.gravity * e.h;
        x += v * e.h;
    }
    velocities_[k] = v;
}

bool RopeSolver::PlainChain(const Rope& rope) {
    const auto& cs = rope.distance_;
    if (cs.empty()) return false;
    ++chainStamp_;
    if (chainStamp_ == 0) {
        std::fill(chainMarks_.begin(), chainMarks_.end(), 0u);
        chainStamp_ = 1;
    }
    auto mark = [&](int p) {
        if (p < 0 || static_cast<std::size_t>(p) >= chainMarks_.size() || chainMarks_[p] == chainStamp_) return false;
        chainMarks_[p] = chainStamp_;
        return true;
    };
    if (!mark(cs[0].a)) return false;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i > 0 && cs[i].a != cs[i - 1].b) return false;
        if (!mark(cs[i].b)) return false;
    }
    // Free particles outside the chain are finished on their own after the sweep.
    loose_.clear();
    const int begin = rope.solverIndices_.front();
    const int end = begin + static_cast<int>(rope.solverIndices_.size());
    for (int k = begin; k < end; ++k)
        if (weights_[k] > 0.0f && chainMarks_[k] != chainStamp_) loose_.push_back(k);
    return true;
}

RopeSolver::StepInputs RopeSolver::Inputs(const Rope& rope, float dt) const {
    StepInputs in;
    in.ropeVersion = rope.version_;
    in.structureVersion = rope.structureVersion_;
    in.collidersVersion = colliders_ ? colliders_->version() : 0;
    in.dt = dt;
    const Transform* startPin = rope.startAttachment.get();
    const Transform* endPin = rope.endAttachment.get();
    in.startPinned = startPin != nullptr;
    in.endPinned = endPin != nullptr;
    if (startPin) in.startTo = startPin->worldPosition();
    if (endPin) in.endTo = endPin->worldPosition();
    in.gravity = rope.gravity;
    in.thickness = rope.thickness;
    in.groundEnabled = rope.groundEnabled;
    in.groundHeight = rope.groundHeight;
    in.groundFriction = rope.groundFriction;
    in.bendingEnabled = rope.bendingEnabled;
    in.bendCompliance = rope.bendCompliance;
    in.substeps = substeps;
    in.iterations = iterations;
    in.distanceCompliance = distanceCompliance;
    in.damping = damping;
    in.maxSpeed = maxSpeed;
    in.sleepSpeed = sleepSpeed;
    in.contactSkin = contactSkin;
    in.solveChainWhole = solveChainWhole;
    in.chainSubsteps = chainSubsteps;
    in.chainSweeps = chainSweeps;
    return in;
}

bool RopeSolver::SameConstraints(const Rope& rope, const RestState& rest) {
    const auto& d = rope.distance_;
    const auto& b = rope.bend_;
    if (d.size() != rest.distance.size() || b.size() != rest.bend.size()) return false;
    for (std::size_t i = 0; i < d.size(); ++i)
        if (d[i].a != rest.distance[i].a || d[i].b != rest.distance[i].b ||
            !(d[i].restLength == rest.distance[i].restLength))
            return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i].a != rest.bend[i].a || b[i].middle != rest.bend[i].middle || b[i].b != rest.bend[i].b) return false;
    return true;
}

void RopeSolver::StepRope(Rope& rope, RestState& rest, float dt) {
    // A step that moved nothing ends where it began, with every free particle still: from the same
    // state with the same inputs the next step would do exactly the same, so it is not run.
    const StepInputs inputs = Inputs(rope, dt);
    if (rest.resting && inputs == rest.inputs && SameConstraints(rope, rest)) {
        ++restingSteps_;
        lastContactCount_ = rest.contacts;
        return;
    }
    rest.resting = false;
    const int begin = rope.solverIndices_.front();
    const int end = begin + static_cast<int>(rope.solverIndices_.size());
    const int first = rope.solverIndices_[rope.firstParticle()];
    const int last = rope.solverIndices_[rope.lastParticle()];
    const Transform* startPin = rope.startAttachment.get();
    const Transform* endPin = rope.endAttachment.get();
    const glm::vec3 startFrom = positions_[first], endFrom = positions_[last];
    const glm::vec3 startTo = startPin ? startPin->worldPosition() : startFrom;
    const glm::vec3 endTo = endPin ? endPin->worldPosition() : endFrom;

    for (int k = begin; k < end; ++k) {
        weights_[k] = active_[k] ? invMasses_[k] : 0.0f;
        stepStart_[k] = positions_[k];
    }
    if (startPin) weights_[first] = 0.0f;
    if (endPin) weights_[last] = 0.0f;
    // Whether the rope starts this step at rest: only then is a step that moves nothing a state the
    // next step would repeat. A particle stopped at the top of a swing moved nothing over the step but
    // had speed at its start; from standing still, gravity moves it on.
    auto allStill = [&] {
        for (int k = begin; k < end; ++k)
            if (weights_[k] > 0.0f && velocities_[k] != glm::vec3(0.0f)) return false;
        return true;
    };
    const bool startedStill = allStill();
    // Bending moves particles after every sweep, so with it on nothing is finished early.
    const bool chain = !rope.bendingEnabled && PlainChain(rope);
    const bool whole = chain && solveChainWhole;
    const int n = std::max(1, whole ? chainSubsteps : substeps);
    const int its = std::max(1, whole ? chainSweeps : iterations);
    const float h = dt / static_cast<float>(n);

    GatherContacts(rope, dt);

    const float distanceAlpha = distanceCompliance / (h * h);
    const float bendAlpha = rope.bendCompliance / (h * h);
    const std::size_t distanceCount = rope.distance_.size();
    const std::size_t bendCount = rope.bend_.size();
    SubstepEnd e;
    e.h = h;
    e.keep = std::max(0.0f, 1.0f - damping * h);
    e.maxSpeed = maxSpeed;
    e.maxSpeed2 = maxSpeed * maxSpeed;
    e.ground = rope.groundEnabled;
    e.floor = rope.groundHeight + rope.thickness;
    e.groundFriction = rope.groundFriction;
    e.radius = rope.thickness;
    e.gravity = rope.gravity;

    for (int k = begin; k < end; ++k) {
        if (weights_[k] <= 0.0f) continue;
        prevPositions_[k] = positions_[k];
        velocities_[k] += rope.gravity * h;
        positions_[k] += velocities_[k] * h;
    }
    for (int s = 0; s < n; ++s) {
        // Pinned ends travel to their attachments across the substeps, so a jump is spread over the
        // step instead of landing on one substep, and end the step on them exactly.
        const float frac = static_cast<float>(s + 1) / static_cast<float>(n);
        if (startPin) {
            prevPositions_[first] = positions_[first];
            positions_[first] = s + 1 == n ? startTo : glm::mix(startFrom, startTo, frac);
        }
        if (endPin) {
            prevPositions_[last] = positions_[last];
            positions_[last] = s + 1 == n ? endTo : glm::mix(endFrom, endTo, frac);
        }

        std::fill(distanceLambdas_.begin(), distanceLambdas_.begin() + static_cast<std::ptrdiff_t>(distanceCount), 0.0f);
        if (rope.bendingEnabled)
            std::fill(bendLambdas_.begin(), bendLambdas_.begin() + static_cast<std::ptrdiff_t>(bendCount), 0.0f);
        // The end of this substep carries the integration of the next one.
        e.integrate = s + 1 < n;
        bool finished = false;
        if (whole) {
            // Solved whole, then swept chainSweeps times; too far off for that, swept kFallbackSweeps
            // times in and out in turn. The last sweep finishes each particle as it leaves it.
            const bool solved = SolveChainWhole(rope, distanceAlpha);
            const int sweeps = solved ? its : kFallbackSweeps;
            for (int it = 0; it < sweeps; ++it) {
                if (it + 1 < sweeps) {
                    if (solved || it % 2 == 0)
                        SolveChain<true>(rope, distanceAlpha, [](int) {});
                    else
                        SolveChain<false>(rope, distanceAlpha, [](int) {});
                } else {
                    SolveChain<false>(rope, distanceAlpha, [&](int k) {
                        if (weights_[k] > 0.0f) Finish(k, e);
                    });
                    finished = true;
                }
            }
        }
        for (int it = 0; it < its && !whole; ++it) {
            // Sweeping both ways in turn carries a pull from either pinned end down the whole hose.
            const bool there = (s * its + it) % 2 == 0;
            if (!chain) {
                if (there)
                    SolveDistances<true>(rope, distanceAlpha);
                else
                    SolveDistances<false>(rope, distanceAlpha);
            } else if (there) {
                SolveChain<true>(rope, distanceAlpha, [](int) {});
            } else if (it + 1 == its) {
                // The last sweep of a substep: each particle is finished as soon as the sweep is done
                // with it. That work is independent of the sweep's chain of corrections, so the two
                // overlap.
                SolveChain<false>(rope, distanceAlpha, [&](int k) {
                    if (weights_[k] > 0.0f) Finish(k, e);
                });
                finished = true;
            } else {
                SolveChain<false>(rope, distanceAlpha, [](int) {});
            }
            if (rope.bendingEnabled) SolveBending(rope, bendAlpha);
        }
        if (finished) {
            for (int k : loose_) Finish(k, e);
        } else {
            for (int k = begin; k < end; ++k)
                if (weights_[k] > 0.0f) Finish(k, e);
        }
    }
    if (startPin) velocities_[first] = (startTo - startFrom) / dt;
    if (endPin) velocities_[last] = (endTo - endFrom) / dt;
    const float sleepDistance = sleepSpeed * dt;
    for (int k = begin; k < end; ++k) {
        if (weights_[k] <= 0.0f) continue;
        const glm::vec3 moved = positions_[k] - stepStart_[k];
        if (glm::dot(moved, moved) < sleepDistance * sleepDistance) {
            positions_[k] = stepStart_[k];
            prevPositions_[k] = stepStart_[k];
            velocities_[k] = glm::vec3(0.0f);
        }
    }
    // A hose that lies still keeps its version, so the path and the tube built on it are not redone.
    bool anyMoved = false;
    for (int k = begin; k < end && !anyMoved; ++k) anyMoved = positions_[k] != stepStart_[k];
    // Still, too: a particle back where it began may yet be on its way somewhere.
    const bool stillAll = startedStill && !anyMoved && allStill();
    lastContactCount_ = contacts_.size();
    if (anyMoved) ++rope.version_;
    if (!stillAll) return;
    rest.resting = true;
    rest.inputs = inputs;
    rest.contacts = contacts_.size();
    rest.distance.assign(rope.distance_.begin(), rope.distance_.end());
    rest.bend.assign(rope.bend_.begin(), rope.bend_.end());
}

}  // namespace engine
