/*
 * Shapes 32-bit draws, from the seeded engine or a replacement source, into integer ranges and
 * fractions.
 */
#include "engine/base/Random.h"

#include <utility>

namespace eng {

Random* Random::getInstance() {
    static Random random;
    return &random;
}

Random::Random() : _engine(5489u) {}

void Random::seed(uint32_t seed) {
    _seed = seed;
    _engine.seed(seed);
}

uint32_t Random::nextUint32() { return _source ? _source() : static_cast<uint32_t>(_engine()); }

int Random::nextInt(int lo, int hiInclusive) {
    if (lo > hiInclusive) std::swap(lo, hiInclusive);
    uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hiInclusive) - lo) + 1;
    // Here range is 2^32, which would turn into a span of 0 and a division by zero below.
    if (range > 0xFFFFFFFFull) {  // the whole int range
        return static_cast<int>(static_cast<int64_t>(lo) + nextUint32());
    }
    uint32_t span = static_cast<uint32_t>(range);
    // Rejection keeps every value equally likely: drop the top partial block.
    uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % span + 1) % span;
    // For a span of 6 the limit is 4294967291, which leaves 4294967292 accepted draws, a multiple
    // of 6.
    uint32_t draw;
    do {
        draw = nextUint32();
    } while (draw > limit);
    return static_cast<int>(static_cast<int64_t>(lo) + draw % span);
}

// The top 24 bits fit a float exactly, so the result stays below 1.
float Random::nextFloat() { return static_cast<float>(nextUint32() >> 8) * (1.0f / 16777216.0f); }

double Random::nextDouble() {
    // 27 and 26 bits make up the 53 that a double holds exactly; the high part is drawn first.
    uint64_t hi = nextUint32() >> 5, lo = nextUint32() >> 6;
    return (static_cast<double>(hi) * 67108864.0 + static_cast<double>(lo)) * (1.0 / 9007199254740992.0);
}

}  // namespace eng
