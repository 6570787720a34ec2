// A seedable random source with its own arithmetic (not <random>'s distributions, which differ between
// standard libraries), so a seed gives the same run on every host.
#pragma once
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // In [0, 1].
    float value();
    // Floats: in [min, max]. Ints: in [min, max) as the game expects of integer ranges; min when max <= min.
    float Range(float min, float max);
    int Range(int min, int max);

    // The world's shared source.
    static Random& Shared();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace engine
