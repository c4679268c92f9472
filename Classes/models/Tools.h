// The framework's pseudo-random helpers, on the engine's one random source.
#pragma once

namespace KITE_GAME_LIB {

class Tools {
public:
    // Seeds the engine's generator with the engine clock's seconds (fixed in
    // headless runs, so those stay repeatable).
    static void initRandomSeed();
    // 0 .. n - 1; 0 when n is 0 or less.
    static int nextValue(int n);
    // True when p >= q, otherwise with probability p / q.
    static bool canHappen(int p, int q);
};

}  // namespace KITE_GAME_LIB
