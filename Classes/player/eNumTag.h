// Tags of the in-level counters held by CProtectNum. The values are part of
// the save/restore mapping with the daily-task keys (tag + 24), so they are
// fixed numbers, not a dense enumeration.
#pragma once

enum eNumTag {
    NUM_SCORE = 2,
    NUM_LEVEL = 4,
    NUM_AIM_ICE = 8,
    NUM_AIM_STONE = 9,
    NUM_AIM_COLOR1 = 10,
    NUM_AIM_COLOR2 = 11,
    NUM_AIM_COLOR3 = 12,
    NUM_AIM_COLOR4 = 13,
    NUM_AIM_COLOR5 = 14,
    NUM_AIM_COLOR6 = 15,
    NUM_STEP_CLEARED = 16,
    NUM_MOVES = 17,
    NUM_COMBO = 19,
    NUM_AIM_MONSTER = 20,
    NUM_ENERGY = 21,
    NUM_BOSS_HITS = 22,
    NUM_TASK_PROGRESS_BASE = 24,  // + kind 0..5
    NUM_TASK_1 = 33,
    NUM_TASK_2 = 34,
    NUM_TASK_3 = 35,
};
