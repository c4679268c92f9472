/*
 * Reads table statements into a DbsTable and serialises the table to bytes. compileTable fills
 * rows in source order, with addRow sizing each one, so the column count must come before the
 * first row and 'col' edits the newest row. write goes in two passes: the cells first, with a
 * placeholder for each string, then the string records, patching each placeholder once its
 * record's position is known.
 */
#include "Dbs.h"

#include "ByteWriter.h"

namespace contentc {

std::vector<DbsCell>& DbsTable::addRow() {
    // The row takes its width from cols at this moment; a later change of cols does not resize it.
    // The reference lasts only until the next addRow on the same table.
    rows.emplace_back(cols);
    return rows.back();
}

std::vector<uint8_t> DbsTable::write() const {
    ByteWriter w(Endian::Little);
    w.i16(0);  // no header entries
    const size_t base = w.size();
    w.i32(0);  // base word: string offsets count from here
    w.i32(static_cast<int64_t>(rows.size()));
    w.i32(cols);
    std::vector<std::pair<size_t, const std::string*>> pending;
    for (const auto& row : rows) {
        for (uint32_t c = 0; c < cols; ++c) {
            static const DbsCell kEmpty;
            // Rows shorter than cols are padded with zero cells, so the grid matches the counts
            // written above.
            const DbsCell& cell = c < row.size() ? row[c] : kEmpty;  // both lvalues: no copy
            if (cell.isString) {
                pending.emplace_back(w.size(), &cell.text);
                w.i32(0);
            } else {
                w.i32(cell.value);
            }
        }
    }
    for (const auto& [at, text] : pending) {
        // Offsets count from base, which is 2. With one row of two cells the cells end at byte 22,
        // so the first string gets offset 20.
        w.patchI32(at, static_cast<int64_t>(w.size() - base));
        w.i16(static_cast<int>(text->size()));
        w.raw(text->data(), text->size());
    }
    return w.bytes();
}

bool compileTable(const Source& src, DbsTable* out) {
    bool ok = true;
    auto fail = [&](const Line& line, const std::string& why) {
        src.error(line, why);
        ok = false;
    };
    for (const Line& line : src.lines()) {
        const std::string& cmd = line.words[0].value;
        if (cmd == "columns") {
            int64_t n = 0;
            if (line.words.size() != 2 || !src.toInt(line, line.words[1], 1, 4096, &n)) {
                fail(line, "'columns' takes one count from 1 to 4096");
                continue;
            }
            if (!out->rows.empty()) fail(line, "'columns' must come before the first row");
            out->cols = static_cast<uint32_t>(n);
        } else if (cmd == "row") {
            if (out->cols == 0) {
                fail(line, "'row' before 'columns'");
                continue;
            }
            if (line.words.size() - 1 > out->cols) fail(line, "more cells than columns");
            auto& row = out->addRow();
            for (size_t i = 1; i < line.words.size() && i - 1 < out->cols; ++i) {
                const Word& w = line.words[i];
                DbsCell& cell = row[i - 1];
                if (w.quoted) {
                    cell.isString = true;
                    cell.text = w.value;
                } else {
                    int64_t v = 0;
                    if (!src.toInt(line, w, INT32_MIN, INT32_MAX, &v)) ok = false;
                    cell.value = static_cast<int32_t>(v);
                }
            }
        } else if (cmd == "col") {
            int64_t k = 0;
            if (out->rows.empty()) {
                fail(line, "'col' before the first 'row'");
                continue;
            }
            if (line.words.size() != 3 || !src.toInt(line, line.words[1], 0, out->cols - 1, &k)) {
                fail(line, "'col' takes a column number below the column count and a value");
                continue;
            }
            DbsCell& cell = out->rows.back()[k];
            const Word& w = line.words[2];
            if (w.quoted) {
                cell.isString = true;
                cell.text = w.value;
            } else {
                int64_t v = 0;
                if (!src.toInt(line, w, INT32_MIN, INT32_MAX, &v)) ok = false;
                // An earlier 'row' or 'col' may have made this cell a string; without clearing the
                // flag, write would still emit the old text.
                cell.isString = false;
                cell.value = static_cast<int32_t>(v);
            }
        } else {
            fail(line, "unknown statement '" + cmd + "' (expected columns, row or col)");
        }
    }
    // Skipped after other errors, since a 'row' before 'columns' or a bad count has already been
    // reported.
    if (out->cols == 0 && ok) {
        src.error(0, "no 'columns' statement");
        ok = false;
    }
    return ok;
}

}  // namespace contentc
