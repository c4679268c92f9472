// Level sources -> the level map table (2000000) and the level settings
// table (3000000).
//
//   level 12
//   mode ice                 ice | stone | collect | boss | monster (or 1..5)
//   colours 5                ordinary colours dealt at random (1..6)
//   spawn 5                  colours spawned at the top of columns (default: colours)
//   moves 25
//   ice 20 | stones 8 | collect 0 10 0 10 0 0 | monsters 3
//   boss hp=12 interval=3 throws=3 stunhits=3 stunlen=2 attacks=1:30,3:20 colours=1,3
//   stars 1500 3000 5000
//   col 19 7                 raw settings cell, for the columns without a name
//   map                      then 9 lines of 9 cells (rows/columns 1..9), then "end"
//
// A map cell is '-' (no cell), '.' (playable, random piece) or letters and
// digits combined: 1-9 piece colour, i floor ice, I double floor ice,
// s stone, o octopus, m monster cell, t tornado, l ice block over the piece;
// or raw codes in brackets, e.g. [101,303].
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Dbs.h"
#include "Source.h"

namespace contentc {

constexpr int kGrid = 11;
constexpr int kSettingsColumns = 37;

struct LevelDef {
    int id = 0;
    std::array<int32_t, kSettingsColumns> settings{};
    // Seven layer values per cell, row-major over the 11 x 11 grid.
    std::array<std::array<int, 7>, kGrid * kGrid> layers{};
    std::string mapString() const;
};

bool compileLevel(const Source& src, LevelDef* out);
void addLevelRows(const std::vector<LevelDef>& levels, DbsTable* map, DbsTable* settings);

}  // namespace contentc
