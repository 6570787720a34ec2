// Pays the hose out and reels it in: changes a rope's rest length by growing, splitting, shrinking and
// merging the element at a normalised cursor position. Depends on the engine core and Rope.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Rope;

class RopeCursor : public Component {
public:
    // The shortest rope the cursor leaves: one element this long.
    static constexpr float kMinRestLength = 0.01f;

    void OnCreate() override;

    // The rope on this object unless another is set.
    Rope* rope() const { return rope_.get(); }
    void SetRope(Rope* rope);

    // 0 at the rope's start (the character), 1 at its end (the station). Clamped to 0..1.
    float cursorMu() const { return mu_; }
    void SetCursorPlace(float mu);
    // The element that grows and shrinks; it stays the same element while the cursor makes the changes,
    // so new material keeps coming out of one place.
    std::size_t cursorElement() const { return element_; }

    // Makes the rope's rest length `newRestLength` (at least kMinRestLength): the cursor element grows
    // and, past the rope's resolution, splits, putting the new particle on the element so nothing jumps;
    // shrinking consumes elements and removes their particles. Called every frame: without a change it
    // only compares two floats, and in steady state it never allocates.
    void ChangeLength(float newRestLength);

private:
    void Grow(Rope& rope, float amount);
    void Shrink(Rope& rope, float amount);

    Ref<Rope> rope_;
    float mu_ = 1.0f;
    std::size_t element_ = 0;
    std::uint64_t seenStructure_ = ~std::uint64_t{0};
    bool placed_ = false;
    bool warnedFull_ = false;
};

}  // namespace engine
