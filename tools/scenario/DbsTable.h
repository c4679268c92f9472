// A "dbs" table held as editable rows, for the scenario runner's overrides
// (game-control cells, inline levels). The caller names the string columns:
// their records are decoded on reading and laid out afresh on writing, since
// adding or removing a row moves the string area that their offsets point
// into. Every other cell is kept as the integer it is.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace scenario {

class DbsTable {
public:
    explicit DbsTable(std::set<int> stringColumns = {}) : m_stringCols(std::move(stringColumns)) {}

    // False (with a reason) for bytes that are not a well-formed table.
    bool parse(const std::vector<uint8_t>& bytes, std::string& reason);
    std::vector<uint8_t> serialize() const;

    int rows() const { return static_cast<int>(m_rows.size()); }
    int cols() const { return m_cols; }
    // A table that was never parsed (a missing file) starts with this many columns.
    void setCols(int cols) {
        if (m_rows.empty()) m_cols = cols;
    }

    int cell(int row, int col) const { return m_rows[row].ints[col]; }
    void setCell(int row, int col, int value) { m_rows[row].ints[col] = value; }
    const std::string& text(int row, int col) const { return m_rows[row].texts[col]; }
    void setText(int row, int col, const std::string& text) { m_rows[row].texts[col] = text; }

    void removeRowsWithId(int id);
    // Appends a row of cols() cells: values beyond cols() are dropped, missing ones are 0.
    int appendRow(const std::vector<int>& values);

private:
    struct Row {
        std::vector<int32_t> ints;
        std::vector<std::string> texts;  // used for the string columns only
    };
    std::set<int> m_stringCols;
    std::vector<uint8_t> m_head;  // count and header entries, kept as read
    int m_cols = 0;
    std::vector<Row> m_rows;
};

}  // namespace scenario
