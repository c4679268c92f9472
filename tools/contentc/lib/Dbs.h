// The "dbs" table file: little-endian, a skipped header, rows x cols 32-bit
// cells, and length-prefixed string records that string cells point to by
// their offset from the base word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Source.h"

namespace contentc {

struct DbsCell {
    bool isString = false;
    int32_t value = 0;
    std::string text;
};

struct DbsTable {
    uint32_t cols = 0;
    std::vector<std::vector<DbsCell>> rows;

    // Appends a row of cols zero cells and returns it.
    std::vector<DbsCell>& addRow();
    std::vector<uint8_t> write() const;
};

// Source syntax:
//   columns N
//   row [v0 v1 ...]       starts a row (missing cells are 0); "text" = string cell
//   col K value           sets cell K of the current row
bool compileTable(const Source& src, DbsTable* out);

}  // namespace contentc
