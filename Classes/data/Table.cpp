/*
 * Loads tables by id on first use into a fixed set of slots and answers reads straight from the
 * raw bytes. Reads reach their slot through slotFor and findData. Parsing proves once that the
 * whole grid lies inside the file, so getData needs only a row and column check; string offsets
 * are cell values, so getString checks them at each read. A file that fails keeps its slot as an
 * empty table, and is neither loaded nor reported again until that slot is freed.
 */
#include "data/Table.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Built byte by byte, so neither the host's byte order nor alignment matters: 01 02 00 00 reads as
// 513. The caller must have checked that four bytes exist at this offset.
int32_t readI32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v =
        uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
    return static_cast<int32_t>(v);
}

// The sign is kept: FF FF reads as -1, which parse refuses as a header count and getString takes
// as an empty string.
int16_t readI16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(uint16_t(b[at]) | (uint16_t(b[at + 1]) << 8));
}

}  // namespace

Table* Table::getInstance() {
    static Table* instance = new Table();
    return instance;
}

void Table::initData() {
    Table* t = getInstance();
    if (t->m_slots.empty()) t->m_slots.resize(kSlots);
}

void Table::setLoader(Loader loader) { getInstance()->m_loader = std::move(loader); }

void Table::resetForTesting() {
    Table* t = getInstance();
    t->m_slots.clear();
    // The slots are made again at once because findData indexes all kSlots of them. The loader
    // stays set.
    t->m_slots.resize(kSlots);
}

std::string Table::fileNameFor(int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "dbs/%x.dbs", static_cast<unsigned>(id));
    return buf;
}

Table::Parsed Table::parse(const std::vector<uint8_t>& bytes) {
    Parsed p;
    const uint64_t size = bytes.size();
    if (size < 2) {
        p.error = "shorter than its header count";
        return p;
    }
    int16_t n = readI16(bytes, 0);
    if (n < 0) {
        p.error = "negative header count " + std::to_string(n);
        return p;
    }
    // Two bytes of count and four for each entry come before the base word. With 3 entries the
    // base is 14, the row count is at 18, the column count at 22 and the cells start at 26.
    uint64_t base = 2 + 4ull * static_cast<uint64_t>(n);
    if (base + 12 > size) {
        p.error = "ends inside its header (" + std::to_string(size) + " bytes, " + std::to_string(n) + " entries)";
        return p;
    }
    uint32_t rows = static_cast<uint32_t>(readI32(bytes, base + 4));
    uint32_t cols = static_cast<uint32_t>(readI32(bytes, base + 8));
    // Row and column counts are handed out as int, so anything above the int range would come back
    // negative.
    if (rows > 0x7fffffffu || cols > 0x7fffffffu) {
        p.error = "impossible size " + std::to_string(rows) + " x " + std::to_string(cols);
        return p;
    }
    uint64_t cells = static_cast<uint64_t>(rows) * cols;
    // The header check above keeps this subtraction from going below zero, and two factors under
    // 2^31 cannot overflow the 64-bit product. With cells starting at 26, a 2 x 3 grid needs 24
    // more bytes, so a 50-byte file just fits.
    if (cells > (size - base - 12) / 4) {
        p.error = std::to_string(rows) + " rows of " + std::to_string(cols) + " cells do not fit in " +
                  std::to_string(size) + " bytes";
        return p;
    }
    if (cells == 0 && size > base + 12) {
        // An empty grid followed by data: the size words were damaged (a
        // file of zeros reads this way).
        p.error = "has no cells but " + std::to_string(size - base - 12) + " bytes after its header";
        return p;
    }
    p.valid = true;
    p.base = static_cast<uint32_t>(base);
    p.rows = rows;
    p.cols = cols;
    p.cellsAt = static_cast<uint32_t>(base + 12);
    return p;
}

Table::Slot* Table::slotFor(int id) {
    initData();
    int s = findData(id);
    return s < 0 ? nullptr : &m_slots[s];
}

int Table::findData(int id) {
    initData();
    Table* t = getInstance();
    for (int i = 0; i < kSlots; ++i)
        if (t->m_slots[i].id == id) return i;
    // Free slots are tried only after the full search, since freeData can leave a gap in front of
    // a table that is already loaded.
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = t->m_slots[i];
        if (s.id != -1) continue;
        const std::string name = fileNameFor(id);
        s.id = id;
        s.warned = false;
        s.bytes = t->m_loader ? t->m_loader(name) : eng::FileUtils::getInstance()->getDataFromFile(name);
        if (s.bytes.empty()) {
            s.info = Parsed{};
            s.info.error = "missing or empty";
        } else {
            s.info = parse(s.bytes);
        }
        if (!s.info.valid) {
            eng::logLevel(eng::LogLevel::Error, "Table: %s %s; it reads as an empty table", name.c_str(),
                          s.info.error.c_str());
            s.bytes.clear();
        }
        return i;
    }
    eng::logLevel(eng::LogLevel::Error, "Table: all %d slots are taken; table %x not loaded", kSlots,
                  static_cast<unsigned>(id));
    return -1;
}

void Table::freeData(int id) {
    initData();
    for (Slot& s : getInstance()->m_slots) {
        if (s.id == id) {
            // Resetting the slot also clears its warned flag, so the next read loads the file anew
            // and may warn again.
            s = Slot{};
            return;
        }
    }
}

int Table::getData(int id, int row, int col) {
    Slot* s = getInstance()->slotFor(id);
    if (!s || !s->info.valid) return 0;
    if (row < 0 || col < 0 || static_cast<uint32_t>(row) >= s->info.rows ||
        static_cast<uint32_t>(col) >= s->info.cols) {
        if (!s->warned) {
            s->warned = true;
            eng::logLevel(eng::LogLevel::Warn, "Table: %s has no cell (%d, %d) (%u rows, %u cols); it reads as 0",
                          fileNameFor(id).c_str(), row, col, s->info.rows, s->info.cols);
        }
        return 0;
    }
    // Row 2, column 1 of a table with 3 columns is cell 7, 28 bytes after the first.
    size_t at = s->info.cellsAt + 4ull * (static_cast<uint64_t>(row) * s->info.cols + col);
    return readI32(s->bytes, at);
}

std::string Table::getString(int id, int row, int col) {
    Slot* s = getInstance()->slotFor(id);
    if (!s || !s->info.valid) return {};
    // Checked before getData is called, because its 0 for a cell out of range would pass here as a
    // valid offset.
    if (row < 0 || col < 0 || static_cast<uint32_t>(row) >= s->info.rows || static_cast<uint32_t>(col) >= s->info.cols)
        return {};
    int32_t offset = getData(id, row, col);
    const uint64_t size = s->bytes.size();
    // Offsets count from the base word, not from the start of the file. With base 14, an offset of
    // 40 puts the 16-bit length at 54 and the text at 56.
    uint64_t at = static_cast<uint64_t>(s->info.base) + static_cast<int64_t>(offset);
    if (offset < 0 || at + 2 > size) {
        eng::logLevel(eng::LogLevel::Warn, "Table: %s cell (%d, %d): string offset %d lies outside the file",
                      fileNameFor(id).c_str(), row, col, offset);
        return {};
    }
    int16_t len = readI16(s->bytes, at);
    if (len <= 0) return {};
    if (at + 2 + static_cast<uint64_t>(len) > size) {
        eng::logLevel(eng::LogLevel::Warn, "Table: %s cell (%d, %d): string of %d bytes runs past the end",
                      fileNameFor(id).c_str(), row, col, len);
        return {};
    }
    return std::string(reinterpret_cast<const char*>(s->bytes.data() + at + 2), static_cast<size_t>(len));
}

int Table::getDateLength(int id) {
    Slot* s = getInstance()->slotFor(id);
    return s && s->info.valid ? static_cast<int>(s->info.rows) : 0;
}

int Table::getDateRow(int id) {
    Slot* s = getInstance()->slotFor(id);
    return s && s->info.valid ? static_cast<int>(s->info.cols) : 0;
}
