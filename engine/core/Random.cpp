/*
 * Advances a 64-bit state linearly and scrambles the old value into 32 bits. The ranges take at
 * most one draw each, so the order of calls matters; an integer range with max <= min takes none.
 */
#include "engine/core/Random.hpp"

namespace engine {

// PCG32 (O'Neill), small and well distributed.
void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// 24 bits fit a float exactly, and the largest, 0xFFFFFF, gives exactly 1.
float Random::value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Worked out in 64 bits, since max - min can overflow an int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU32() % span));
}

Random& Random::Shared() {
    static Random shared(1);
    return shared;
}

}  // namespace engine
