// Vocabulary of the board: the 11 x 11 grid with its border ring, layer
// slots, colour codes, piece styles, blocker values and the turn phases.
#pragma once

#include <cstdint>

constexpr int kGridSize = 11;      // rows and columns, border ring included
constexpr float kCellSize = 80.f;  // design points

enum eRectLayer {
    LAYER_LAND = 0,
    LAYER_FLOOR = 1,
    LAYER_BLOCK = 2,
    LAYER_BOX = 3,
    LAYER_LOCK = 4,
    LAYER_FLOOR2 = 5,
    LAYER_DECOR = 6,
    LAYER_COUNT = 7,
};

enum eBoxColor {
    COLOR_NONE = 0,
    COLOR_ZISE = 1,
    COLOR_LVSE = 2,
    COLOR_HONGSE = 3,
    COLOR_HUANGSE = 4,
    COLOR_LANSE = 5,
    COLOR_FENSE = 6,
    COLOR_CAIHONG = 7,
    COLOR_HUISE = 8,
    COLOR_HEISE = 9,
};

enum eBoxStyle {
    BOX_STYLE_NORMAL = 0,
    BOX_STYLE_CAIHONG = 2,
    BOX_STYLE_ROW = 3,
    BOX_STYLE_COL = 4,
    BOX_STYLE_ZHADAN = 5,
};

enum eBlock {
    BLOCK_YANSHI = 1,
    BLOCK_ZHANGYU = 2,
    BLOCK_GUAISHOU = 4,
    BLOCK_LONGJUANFENG = 5,
};

// The kind of target a level sets (level settings column 3).
enum eLevelMode {
    MODE_NONE = 0,
    MODE_ICE = 1,      // clear the floor ice
    MODE_STONE = 2,    // break the stones
    MODE_COLLECT = 3,  // collect pieces of given colours
    MODE_BOSS = 4,     // defeat the boss
    MODE_MONSTER = 5,  // defeat the monsters
};

enum ePlayPhase {
    PHASE_IDLE = 0,
    PHASE_SWAPPED = 1,
    PHASE_SWAP_BACK = 2,
    PHASE_CLEARING = 3,
    PHASE_FALLING = 4,
    PHASE_FALLEN = 5,
    PHASE_SHUFFLE = 6,
    PHASE_SETTLED = 7,
    PHASE_TURN_END = 8,
};

struct sPosInfo {
    int32_t row = 0;
    int32_t col = 0;
    sPosInfo() = default;
    sPosInfo(int r, int c) : row(r), col(c) {}
    bool operator==(const sPosInfo& o) const { return row == o.row && col == o.col; }
};

inline bool isPlainColour(int code) { return code >= 1 && code <= 6; }
