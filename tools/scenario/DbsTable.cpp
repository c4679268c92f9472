/*
 * Converts a binary table to editable rows and back. All numbers are little-endian: a 16-bit count
 * n, n four-byte header entries, then at base a skipped word, the row count, the column count, the
 * cell grid and the string records. A string cell holds its record's offset from base; parse
 * follows it into the row's text, and serialize ignores the old offset and writes a new one. Both
 * vectors of a row are as long as the column count, which the loops rely on.
 */
#include "DbsTable.h"

namespace scenario {

namespace {

// The caller must have checked that four bytes exist at this position. Each byte is widened before
// the shift, so a high top byte does not run into the sign bit of an int.
uint32_t readU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

void putU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The game reads a string record as a 16-bit length and that many bytes after B + offset.
std::string readRecord(const std::vector<uint8_t>& b, size_t base, int32_t offset) {
    // Summed in 64 bits so that a large offset cannot wrap past the bounds test.
    const int64_t at = int64_t(base) + offset;
    if (offset < 0 || at + 2 > int64_t(b.size())) return {};
    const int16_t len = static_cast<int16_t>(b[at] | (b[at + 1] << 8));
    // A record that is empty, negative in length or runs past the end reads as an empty text; it
    // does not fail the parse.
    if (len <= 0 || at + 2 + len > int64_t(b.size())) return {};
    return std::string(b.begin() + long(at + 2), b.begin() + long(at + 2 + len));
}

}  // namespace

bool DbsTable::parse(const std::vector<uint8_t>& bytes, std::string& reason) {
    if (bytes.size() < 2) {
        reason = "shorter than its header";
        return false;
    }
    const int16_t n = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
    if (n < 0) {
        reason = "negative header count";
        return false;
    }
    // With n = 3 the base is 14 and the cells begin at 26.
    const size_t base = 2 + 4 * size_t(n);
    if (bytes.size() < base + 12) {
        reason = "shorter than its header";
        return false;
    }
    const uint32_t rows = readU32(bytes, base + 4);
    const uint32_t cols = readU32(bytes, base + 8);
    const size_t cellsAt = base + 12;
    // Divides instead of multiplying, so huge counts cannot wrap: 400 bytes of cells with 10
    // columns allow at most 10 rows. The zero test avoids a division by zero.
    if (cols > 4096 || (cols != 0 && rows > (bytes.size() - cellsAt) / 4 / cols)) {
        reason = "cell grid larger than the file";
        return false;
    }
    // Members change only from here on, so a refused table leaves the earlier contents in place.
    m_head.assign(bytes.begin(), bytes.begin() + long(base));
    m_cols = static_cast<int>(cols);
    m_rows.assign(rows, Row{std::vector<int32_t>(cols, 0), std::vector<std::string>(cols)});
    size_t at = cellsAt;
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < cols; ++c, at += 4) {
            m_rows[r].ints[c] = static_cast<int32_t>(readU32(bytes, at));
            if (m_stringCols.count(int(c))) m_rows[r].texts[c] = readRecord(bytes, base, m_rows[r].ints[c]);
        }
    }
    return true;
}

std::vector<uint8_t> DbsTable::serialize() const {
    std::vector<uint8_t> out = m_head.empty() ? std::vector<uint8_t>{0, 0} : m_head;
    const size_t base = out.size();
    putU32(out, 0);  // the base word; the game skips its value
    putU32(out, static_cast<uint32_t>(m_rows.size()));
    putU32(out, static_cast<uint32_t>(m_cols));
    // Position in the output where the records will start. With base 2, two rows and three columns
    // it is 14 + 24 = 38, so the first string's cell holds 36.
    const size_t stringsAt = out.size() + m_rows.size() * size_t(m_cols) * 4;
    std::vector<uint8_t> strings;
    for (const Row& row : m_rows) {
        for (int c = 0; c < m_cols; ++c) {
            int32_t v = row.ints[c];
            if (m_stringCols.count(c)) {
                v = static_cast<int32_t>(stringsAt + strings.size() - base);
                const std::string& t = row.texts[c];
                // The length is read back as a signed 16-bit number, so longer texts are cut to
                // 32767 bytes.
                const size_t len = t.size() > 32767 ? 32767 : t.size();
                strings.push_back(static_cast<uint8_t>(len & 0xff));
                strings.push_back(static_cast<uint8_t>(len >> 8));
                strings.insert(strings.end(), t.begin(), t.begin() + long(len));
            }
            putU32(out, static_cast<uint32_t>(v));
        }
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

// Compares the first cell and keeps the order of the rest, so the indices of later rows move down.
// Without columns there is no first cell and nothing is removed.
void DbsTable::removeRowsWithId(int id) {
    std::vector<Row> kept;
    for (Row& row : m_rows)
        if (m_cols == 0 || row.ints[0] != id) kept.push_back(std::move(row));
    m_rows.swap(kept);
}

// Returns the new row's index. Its texts start empty, and a string column needs setText, since
// serialize replaces the integer given here.
int DbsTable::appendRow(const std::vector<int>& values) {
    Row row{std::vector<int32_t>(size_t(m_cols), 0), std::vector<std::string>(size_t(m_cols))};
    for (size_t i = 0; i < row.ints.size() && i < values.size(); ++i) row.ints[i] = values[i];
    m_rows.push_back(std::move(row));
    return static_cast<int>(m_rows.size()) - 1;
}

}  // namespace scenario
