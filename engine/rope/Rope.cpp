// The hose rope: building and laying out the chain, its elements, particles and constraints.
// Depends on the engine core (components, transforms, log) and the RopeSolver that holds the particles.
#include "engine/rope/Rope.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/rope/RopeSolver.hpp"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Half-angle of the circular arc over a chord whose n equal chords (the elements) add up to `length`:
// n * chord * sin(t / n) / sin(t) grows from the chord (t -> 0) without bound (t -> pi).
float ArcHalfAngle(float chord, float length, float n) {
    // Bisection on the half-angle: the total grows with t, so a total that is too short raises the
    // lower bound and any other lowers the upper one. For many elements, chord 1 and length 1.5708
    // give about pi / 2, a half circle. It needs n of at least 2, because with n = 1 the total
    // equals the chord at every angle.
    float lo = 0.0f, hi = kPi;
    for (int i = 0; i < 60; ++i) {
        const float t = 0.5f * (lo + hi);
        const float total = n * chord * std::sin(t / n) / std::sin(t);
        (total < length ? lo : hi) = t;
    }
    return 0.5f * (lo + hi);
}

}  // namespace

void Rope::OnCreate() {
    solver_ = GetInParent<RopeSolver>();
    // Without a solver Rebuild returns at once, so elements_ stays empty and built() answers
    // false.
    if (!solver_) {
        Log::Error("Rope '" + name() + "' has no RopeSolver on its object or a parent; it will not move");
        return;
    }
    Rebuild();
}

void Rope::OnRemoved() {
    // The solver must let go of the rope while the pointer is still held. Once it is null,
    // ValidParticle fails and the particle accessors fall back to their defaults.
    if (solver_) solver_->RemoveRope(*this);
    solver_ = nullptr;
}

void Rope::Rebuild() {
    if (!solver_) return;
    // The floor keeps the divisions by res below finite when the resolution is zero or negative.
    const float res = std::max(resolution, 1e-3f);
    float length = initialLength;
    if (length <= 0.0f) {
        length = (startAttachment && endAttachment)
                     ? glm::distance(startAttachment->worldPosition(), endAttachment->worldPosition())
                     : res;
        // Attachments in the same place give a distance of 0; the floor still leaves elements with
        // some length.
        length = std::max(length, res * 0.1f);
    }
    // The small subtraction stops rounding from adding an element: 3.0 / 0.3 may come out just
    // above 10 and must still give 10. A length of 1.0 at 0.3 gives 4 elements of 0.25.
    const auto count = static_cast<std::size_t>(std::max(1.0f, std::ceil(length / res - 1e-4f)));
    // A chain has one particle more than it has elements, and the other extra one is spare. The
    // default 80 at 0.3 gives 267 + 2 = 269 particles.
    const auto poolFor = static_cast<std::size_t>(std::ceil(std::max(maxLength, length) / res)) + 2;
    const std::size_t capacity = std::max(count + 1, poolFor);

    solver_->RemoveRope(*this);
    // The steps below reach the solver's arrays through solverIndices_ for the whole capacity, so
    // the rope has to be registered first.
    solver_->AddRope(*this, capacity);
    ResetPool(capacity);

    elements_.clear();
    elements_.reserve(capacity);
    distance_.reserve(capacity);
    bend_.reserve(capacity);
    const float each = length / static_cast<float>(count);
    // At build, actor index and place in the chain are the same, which LayOut relies on. After a
    // split they differ, so later code has to follow elements_ instead.
    for (std::size_t i = 0; i < count; ++i) elements_.push_back({static_cast<int>(i), static_cast<int>(i + 1), each});
    // LayOut reads both restLength_ and the rest positions, so they are set before it runs.
    restLength_ = length;
    RecalculateRestPositions();

    // The whole pool carries the rope's mass, so a particle activated later is simulated like the rest.
    for (std::size_t i = 0; i < capacity; ++i) {
        const int si = solverIndices_[i];
        // A chain of count elements uses particles 0 to count, hence the inclusive test.
        solver_->active_[si] = i <= count ? 1 : 0;
        solver_->invMasses_[si] = particleMass > 0.0f ? 1.0f / particleMass : 0.0f;
        solver_->velocities_[si] = glm::vec3(0.0f);
    }
    // Pushed from the highest index down, so that SplitElement, which takes from the back, gets
    // the lowest unused one first. With capacity 269 and count 10 this pushes 268 down to 11, and
    // 11 is taken first.
    for (std::size_t i = capacity; i-- > count + 1;) freeParticles_.push_back(static_cast<int>(i));
    activeCount_ = count + 1;
    LayOut(count);
    RebuildConstraints();
    ++structureVersion_;
    ++version_;
}

void Rope::ResetPool(std::size_t capacity) {
    freeParticles_.clear();
    freeParticles_.reserve(capacity);
    restPositions_.assign(capacity, glm::vec3(0.0f));
    activeCount_ = 0;
}

void Rope::LayOut(std::size_t count) {
    auto& pos = solver_->positions_;
    const float n = static_cast<float>(count);
    auto put = [&](std::size_t k, glm::vec3 p) {
        const int si = solverIndices_[k];
        pos[si] = p;
        // With the previous position equal to the new one, the jump to the layout does not look
        // like motion.
        solver_->prevPositions_[si] = p;
    };
    if (startAttachment && endAttachment) {
        const glm::vec3 a = startAttachment->worldPosition();
        const glm::vec3 b = endAttachment->worldPosition();
        const float chord = glm::distance(a, b);
        // A taut or nearly taut rope is spaced evenly on the straight line, even if that stretches
        // its elements past their rest length. The arc below therefore always has real slack to
        // work with.
        if (chord >= restLength_ * 0.999f) {
            for (std::size_t k = 0; k <= count; ++k) put(k, glm::mix(a, b, static_cast<float>(k) / n));
            return;
        }
        // Longer than the gap: an arc on the horizontal plane, its elements at their rest length, so the
        // slack lies on the ground instead of being packed into a line it would have to buckle out of.
        const float seg = restLength_ / n;
        glm::vec3 dir = chord > 1e-6f ? (b - a) / chord : glm::vec3(1.0f, 0.0f, 0.0f);
        glm::vec3 side = glm::cross(dir, glm::vec3(0.0f, 1.0f, 0.0f));
        // The cross product vanishes when the ends are one above the other, and normalizing it
        // would then divide by zero.
        if (glm::length(side) < 1e-4f) side = glm::vec3(1.0f, 0.0f, 0.0f);
        side = glm::normalize(side);
        // A single element has no inner particle to move aside, and ArcHalfAngle has no solution
        // for it.
        if (count < 2) {
            put(0, a);
            put(count, b);
        } else if (chord < 1e-4f) {
            // Both ends in one place: a closed ring through it.
            const float radius = seg / (2.0f * std::sin(kPi / n));
            // Neighbours on the ring are 2 * radius * sin(pi / n) apart, which is exactly seg.
            // Four elements of length 1 give radius 0.707, a square of side 1. Both k = 0 and k =
            // count land on the shared point.
            for (std::size_t k = 0; k <= count; ++k) {
                const float phi = 2.0f * kPi * static_cast<float>(k) / n;
                put(k, a + side * (radius * (1.0f - std::cos(phi))) + dir * (radius * std::sin(phi)));
            }
        } else {
            const float half = ArcHalfAngle(chord, restLength_, n);
            const float radius = chord / (2.0f * std::sin(half));
            const glm::vec3 mid = (a + b) * 0.5f;
            for (std::size_t k = 0; k <= count; ++k) {
                // The angle runs from -half to +half. At both ends the sideways term is zero and
                // the other gives half the chord, so the arc meets a and b. A chord of 2 with half
                // = pi / 2 has radius 1 and bulges 1 to the side at its middle.
                const float phi = -half + 2.0f * half * static_cast<float>(k) / n;
                put(k, mid + dir * (radius * std::sin(phi)) + side * (radius * (std::cos(phi) - std::cos(half))));
            }
        }
        // The ends sit on the attachments exactly, whatever the arc's rounding.
        put(0, a);
        put(count, b);
        return;
    }
    if (!startAttachment && !endAttachment) {
        for (std::size_t k = 0; k <= count; ++k) put(k, transform().LocalToWorld(restPositions_[k]));
        return;
    }
    // With one end attached the rope runs straight along the object's +x. If only the end is
    // attached, the start is set back by the rest length so the last particle meets it: rest
    // length 3 ending at x = 5 starts at x = 2.
    const glm::vec3 dir = glm::normalize(transform().LocalToWorldDirection(glm::vec3(1.0f, 0.0f, 0.0f)));
    const glm::vec3 start =
        startAttachment ? startAttachment->worldPosition() : endAttachment->worldPosition() - dir * restLength_;
    for (std::size_t k = 0; k <= count; ++k) put(k, start + dir * (restLength_ * static_cast<float>(k) / n));
}

float Rope::CurrentLength() const {
    if (!solver_) return 0.0f;
    const auto& pos = solver_->positions_;
    float sum = 0.0f;
    for (const RopeElement& e : elements_)
        sum += glm::distance(pos[solverIndices_[e.first]], pos[solverIndices_[e.second]]);
    return sum;
}

RopeElementAt Rope::ElementAt(float mu) const {
    RopeElementAt at;
    if (elements_.empty()) return at;
    // Walks the elements until the target falls inside one. With three elements of 0.5 and mu 0.5
    // the target is 0.75, which gives index 1 and localMu 0.5. A target exactly on a joint belongs
    // to the earlier element, with localMu 1.
    const float target = std::clamp(mu, 0.0f, 1.0f) * restLength_;
    float along = 0.0f;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const float len = elements_[i].restLength;
        // The last element takes whatever is left, so rounding between restLength_ and the running
        // sum cannot run past the end.
        if (target <= along + len || i + 1 == elements_.size()) {
            at.index = i;
            at.element = elements_[i];
            at.localMu = len > 0.0f ? std::clamp((target - along) / len, 0.0f, 1.0f) : 0.0f;
            return at;
        }
        along += len;
    }
    return at;
}

glm::vec3 Rope::ParticleWorldPosition(int actorIndex) const {
    // Only the pool range is checked, so an inactive particle answers with its stored position.
    if (!ValidParticle(actorIndex)) return glm::vec3(0.0f);
    return solver_->positions_[solverIndices_[actorIndex]];
}

void Rope::RecalculateRestPositions() {
    if (elements_.empty()) return;
    float along = 0.0f;
    restPositions_[elements_.front().first] = glm::vec3(0.0f);
    // Follows the elements, not the indices, since a split puts a high particle index in the
    // middle of the chain. Particles outside the chain keep their old rest position.
    for (const RopeElement& e : elements_) {
        along += e.restLength;
        restPositions_[e.second] = glm::vec3(along, 0.0f, 0.0f);
    }
}

glm::vec3 Rope::restPosition(int actorIndex) const {
    return ValidParticle(actorIndex) ? restPositions_[actorIndex] : glm::vec3(0.0f);
}

float Rope::RecalculateRestLength() {
    // Sums afresh, which also drops the rounding that SetElementRestLength gathers by adding
    // differences.
    float sum = 0.0f;
    for (const RopeElement& e : elements_) sum += e.restLength;
    restLength_ = sum;
    return sum;
}

void Rope::RebuildConstraints() {
    distance_.clear();
    bend_.clear();
    if (!solver_) return;
    // Constraint i belongs to element i; SetElementRestLength depends on this match.
    for (const RopeElement& e : elements_)
        distance_.push_back({solverIndices_[e.first], solverIndices_[e.second], e.restLength});
    // Each pair of neighbours gives one bend around their shared particle, so 10 elements make 9
    // bends and a single element none.
    for (std::size_t i = 1; i < elements_.size(); ++i)
        bend_.push_back({solverIndices_[elements_[i - 1].first], solverIndices_[elements_[i].first],
                         solverIndices_[elements_[i].second]});
}

void Rope::SetElementRestLength(std::size_t element, float restLength) {
    if (element >= elements_.size()) return;
    restLength = std::max(restLength, 0.0f);
    // The total takes only the difference, so this must come before the old length is overwritten.
    // Changing 0.3 to 0.5 in a rope of 3.0 gives 3.2.
    restLength_ += restLength - elements_[element].restLength;
    elements_[element].restLength = restLength;
    if (element < distance_.size()) distance_[element].restLength = restLength;
}

int Rope::SplitElement(std::size_t element, float firstRestLength) {
    // Everything is checked before the first change, so an answer of -1 leaves the rope as it was.
    if (!solver_ || element >= elements_.size() || freeParticles_.empty()) return -1;
    // A copy, because the element is overwritten below and the second part still needs its old end
    // and length.
    const RopeElement whole = elements_[element];
    const float first = std::clamp(firstRestLength, 0.0f, whole.restLength);
    // Splitting 0.4 at 0.1 gives t = 0.25 and leaves 0.3 for the second part. An element of zero
    // length is split halfway to avoid dividing by zero.
    const float t = whole.restLength > 0.0f ? first / whole.restLength : 0.5f;

    const int n = freeParticles_.back();
    freeParticles_.pop_back();
    const int sa = solverIndices_[whole.first], sb = solverIndices_[whole.second], sn = solverIndices_[n];
    solver_->active_[sn] = 1;
    ++activeCount_;
    solver_->positions_[sn] = glm::mix(solver_->positions_[sa], solver_->positions_[sb], t);
    // Previous position and velocity are blended too, so the new particle moves with its
    // neighbours and drops what it held while in the pool.
    solver_->prevPositions_[sn] = glm::mix(solver_->prevPositions_[sa], solver_->prevPositions_[sb], t);
    solver_->velocities_[sn] = glm::mix(solver_->velocities_[sa], solver_->velocities_[sb], t);
    solver_->invMasses_[sn] = particleMass > 0.0f ? 1.0f / particleMass : 0.0f;
    restPositions_[n] = glm::mix(restPositions_[whole.first], restPositions_[whole.second], t);

    elements_[element].second = n;
    elements_[element].restLength = first;
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(element) + 1,
                     RopeElement{n, whole.second, whole.restLength - first});
    // The insertion shifts every later element, so the constraints are made again to keep their
    // indices matched.
    RebuildConstraints();
    ++structureVersion_;
    ++version_;
    return n;
}

bool Rope::MergeWithNext(std::size_t element) {
    if (element + 1 >= elements_.size()) return false;
    // The shared particle must be read before the next line overwrites it. Merging 0.1 and 0.3
    // gives 0.4, so restLength_ needs no update.
    const int shared = elements_[element].second;
    elements_[element].second = elements_[element + 1].second;
    elements_[element].restLength += elements_[element + 1].restLength;
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(element) + 1);
    // This puts the particle at the back of the free list, so the next split reuses it first.
    DeactivateParticle(shared);
    RebuildConstraints();
    ++structureVersion_;
    ++version_;
    return true;
}

bool Rope::ValidParticle(int actorIndex) const {
    return solver_ && actorIndex >= 0 && static_cast<std::size_t>(actorIndex) < solverIndices_.size();
}

bool Rope::IsParticleActive(int actorIndex) const {
    return ValidParticle(actorIndex) && solver_->active_[solverIndices_[actorIndex]] != 0;
}

bool Rope::ActivateParticle(int actorIndex) {
    if (!ValidParticle(actorIndex) || IsParticleActive(actorIndex)) return false;
    // Taken off the free list wherever it stands, otherwise SplitElement could hand out a particle
    // already in use.
    freeParticles_.erase(std::remove(freeParticles_.begin(), freeParticles_.end(), actorIndex), freeParticles_.end());
    solver_->active_[solverIndices_[actorIndex]] = 1;
    ++activeCount_;
    ++version_;
    return true;
}

bool Rope::DeactivateParticle(int actorIndex) {
    // Also covers indices outside the pool. Refusing an inactive particle keeps it from entering
    // the free list twice and being counted down twice.
    if (!IsParticleActive(actorIndex)) return false;
    solver_->active_[solverIndices_[actorIndex]] = 0;
    freeParticles_.push_back(actorIndex);
    --activeCount_;
    ++version_;
    return true;
}

bool Rope::CopyParticle(int fromActorIndex, int toActorIndex) {
    if (!ValidParticle(fromActorIndex) || !ValidParticle(toActorIndex)) return false;
    const int from = solverIndices_[fromActorIndex], to = solverIndices_[toActorIndex];
    solver_->positions_[to] = solver_->positions_[from];
    solver_->prevPositions_[to] = solver_->prevPositions_[from];
    solver_->velocities_[to] = solver_->velocities_[from];
    solver_->invMasses_[to] = solver_->invMasses_[from];
    restPositions_[toActorIndex] = restPositions_[fromActorIndex];
    ++version_;
    return true;
}

bool Rope::TeleportParticle(int actorIndex, glm::vec3 worldPosition) {
    if (!ValidParticle(actorIndex)) return false;
    const int si = solverIndices_[actorIndex];
    solver_->positions_[si] = worldPosition;
    solver_->prevPositions_[si] = worldPosition;
    solver_->velocities_[si] = glm::vec3(0.0f);
    ++version_;
    return true;
}

std::pair<glm::vec3, glm::vec3> Rope::LayAlong(const std::vector<glm::vec3>& path) {
    if (path.size() < 2 || elements_.empty()) return {};
    std::size_t leg = 0;
    float legStart = 0.0f, along = 0.0f;
    auto place = [&](int particle) {
        // along is the particle's distance on the path and legStart the distance at which its leg
        // begins. With legs of 2 and 3, along = 2.5 lies 0.5 into the second. Both carry over
        // between calls, which works because along never decreases. Stopping at the last leg lets
        // the line below continue past its end.
        while (leg + 2 < path.size() && along > legStart + glm::distance(path[leg], path[leg + 1])) {
            legStart += glm::distance(path[leg], path[leg + 1]);
            ++leg;
        }
        const glm::vec3 a = path[leg], b = path[leg + 1];
        const glm::vec3 p = a + glm::normalize(b - a) * (along - legStart);
        TeleportParticle(particle, p);
        return p;
    };
    const glm::vec3 first = place(elements_.front().first);
    glm::vec3 last = first;
    // Each element places only its second particle, as its first was placed by the step before.
    for (const RopeElement& e : elements_) {
        along += e.restLength;
        last = place(e.second);
    }
    return {first, last};
}

glm::vec3 Rope::ParticleVelocity(int actorIndex) const {
    return ValidParticle(actorIndex) ? solver_->velocities_[solverIndices_[actorIndex]] : glm::vec3(0.0f);
}

float Rope::ParticleInverseMass(int actorIndex) const {
    return ValidParticle(actorIndex) ? solver_->invMasses_[solverIndices_[actorIndex]] : 0.0f;
}

// Answers -1 because 0 is a valid solver index.
int Rope::solverIndex(int actorIndex) const { return ValidParticle(actorIndex) ? solverIndices_[actorIndex] : -1; }

}  // namespace engine
