/*
 * Draws whole numbers from the engine's shared generator and builds chances on them.
 */
#include "models/Tools.h"

#include <cstdint>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"

namespace KITE_GAME_LIB {

void Tools::initRandomSeed() {
    eng::Random::getInstance()->seed(static_cast<uint32_t>(static_cast<int64_t>(eng::Clock::getInstance()->now())));
}

int Tools::nextValue(int n) {
    if (n <= 0) return 0;
    return eng::Random::getInstance()->nextInt(0, n - 1);
}

bool Tools::canHappen(int p, int q) {
    if (p >= q) return true;
    // For p = 1 and q = 4 the draw is 0 to 3, and only 0 passes.
    return nextValue(q) < p;
}

}  // namespace KITE_GAME_LIB
