// The one random source of the engine (Mersenne Twister). Game code draws
// every random number here, so a fixed seed repeats a run exactly. The
// distributions are our own (not std::uniform_*_distribution, whose output
// differs between standard libraries), so a seed means the same sequence on
// every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace eng {

class Random {
public:
    static Random* getInstance();

    void seed(uint32_t seed);
    uint32_t getSeed() const { return _seed; }
    // Uniform in [lo, hiInclusive]; the bounds may come in either order.
    int nextInt(int lo, int hiInclusive);
    // Uniform in [0, 1).
    float nextFloat();
    double nextDouble();
    // 32 uniformly random bits.
    uint32_t nextUint32();

    // Replaces the generator (an empty function restores the seeded twister).
    void setSource(std::function<uint32_t()> source) { _source = std::move(source); }

private:
    Random();
    std::mt19937 _engine;
    uint32_t _seed = 5489u;
    std::function<uint32_t()> _source;
};

}  // namespace eng
