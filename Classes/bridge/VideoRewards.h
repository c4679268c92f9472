// What a rewarded video pays when its wait ends, by video kind.
#pragma once

namespace bridge {

// 0: the receive page with one gem; 1: the revive offer closes and the level
// continues; 2: the energy bottle fills; 3: nothing; 4: the prize wheel
// records the video; 5: one booster. Anything else: nothing (logged).
void payVideoReward(int kind);

// Makes payVideoReward the waiting page's payer.
void installVideoRewards();

}  // namespace bridge
