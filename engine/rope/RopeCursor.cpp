// The cursor: grows, splits, shrinks and merges the rope's element at the cursor to reach a rest length.
// Depends on the engine core (log) and Rope.
#include "engine/rope/RopeCursor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/rope/Rope.hpp"

namespace engine {

void RopeCursor::OnCreate() {
    if (!rope_) rope_ = Get<Rope>();
}

void RopeCursor::SetRope(Rope* rope) {
    rope_ = rope;
    placed_ = false;
}

void RopeCursor::SetCursorPlace(float mu) {
    mu_ = std::clamp(mu, 0.0f, 1.0f);
    placed_ = false;
}

void RopeCursor::ChangeLength(float newRestLength) {
    Rope* rope = rope_.get();
    if (!rope || !rope->built() || std::isnan(newRestLength)) return;
    const float target = std::max(newRestLength, kMinRestLength);
    const float delta = target - rope->restLength();
    if (delta == 0.0f) return;

    // Someone else changed the chain (a rebuild, a direct edit): find the cursor's element again.
    if (!placed_ || seenStructure_ != rope->structureVersion() || element_ >= rope->elements().size()) {
        element_ = rope->ElementAt(mu_).index;
        placed_ = true;
    }
    const std::uint64_t before = rope->structureVersion();
    if (delta > 0.0f)
        Grow(*rope, delta);
    else
        Shrink(*rope, -delta);
    if (rope->structureVersion() != before) {
        // Summing again after splits and merges, then putting the rounding into the cursor element,
        // keeps the rest length on the requested value however many frames it has changed for.
        rope->RecalculateRestLength();
        const float fix = target - rope->restLength();
        rope->SetElementRestLength(element_, rope->elements()[element_].restLength + fix);
    }
    seenStructure_ = rope->structureVersion();
}

void RopeCursor::Grow(Rope& rope, float amount) {
    const float res = std::max(rope.resolution, 1e-3f);
    rope.SetElementRestLength(element_, rope.elements()[element_].restLength + amount);
    // Past the resolution the cursor element hands a full element on towards the rope's end and keeps
    // the remainder growing.
    while (rope.elements()[element_].restLength > res) {
        const float rest = rope.elements()[element_].restLength;
        if (rope.SplitElement(element_, rest - res) < 0) {
            if (!warnedFull_)
                Log::Error("RopeCursor on '" + name() + "': the rope's particle pool is full; raise its maxLength");
            warnedFull_ = true;
            break;
        }
    }
}

void RopeCursor::Shrink(Rope& rope, float amount) {
    while (amount > 0.0f) {
        const float rest = rope.elements()[element_].restLength;
        if (rest > amount) {
            rope.SetElementRestLength(element_, rest - amount);
            return;
        }
        if (rope.elements().size() == 1) {
            rope.SetElementRestLength(element_, kMinRestLength);
            return;
        }
        // The whole cursor element is consumed: fold it into a neighbour, dropping the shared particle.
        amount -= rest;
        rope.SetElementRestLength(element_, 0.0f);
        if (element_ + 1 < rope.elements().size()) {
            rope.MergeWithNext(element_);
        } else {
            rope.MergeWithNext(element_ - 1);
            --element_;
        }
    }
}

}  // namespace engine
