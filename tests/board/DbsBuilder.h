// Writes small dbs tables for the tests: little-endian, a header of n
// skipped entries, the cells, then the string records of the string cells.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

// Collects rows in memory and turns them into table bytes on demand, so a test can write the table
// as it is or damage the bytes first. Row calls can be chained; the first becomes row 0.
class DbsBuilder {
public:
    using Cell = std::variant<int, std::string>;
    explicit DbsBuilder(int headerEntries = 1) : header_(headerEntries) {}

    DbsBuilder& row(std::vector<Cell> cells) {
        rows_.push_back(std::move(cells));
        return *this;
    }

    std::vector<uint8_t> bytes() const {
        size_t cols = 0;
        // The widest row sets the column count. Shorter rows are padded, since their remaining
        // cells keep the 0 they get from the resize below.
        for (const auto& r : rows_) cols = std::max(cols, r.size());
        std::vector<uint8_t> out;
        put16(out, static_cast<int16_t>(header_));
        for (int i = 0; i < header_; ++i) put32(out, 0x11111111 * (i + 1));
        const size_t base = out.size();
        put32(out, 0);  // base word
        put32(out, static_cast<int32_t>(rows_.size()));
        put32(out, static_cast<int32_t>(cols));
        const size_t cellsAt = out.size();
        // All cells are reserved before any string is appended, because a string's offset depends
        // on where the cell area ends.
        out.resize(cellsAt + 4 * rows_.size() * cols, 0);
        for (size_t r = 0; r < rows_.size(); ++r) {
            for (size_t c = 0; c < rows_[r].size(); ++c) {
                int32_t v;
                if (auto* i = std::get_if<int>(&rows_[r][c])) {
                    v = *i;
                } else {
                    const std::string& s = std::get<std::string>(rows_[r][c]);
                    // Offsets count from the base word, not from the start of the file. With one
                    // header entry and the single row {1, "x"}, base is 6 and the cells end at
                    // byte 26, so the cell holds 20.
                    v = static_cast<int32_t>(out.size() - base);
                    // The length is in bytes, not characters, and has to fit in 16 signed bits.
                    put16(out, static_cast<int16_t>(s.size()));
                    out.insert(out.end(), s.begin(), s.end());
                }
                write32(out, cellsAt + 4 * (r * cols + c), v);
            }
        }
        return out;
    }

    void writeTo(const std::filesystem::path& dbsDir, int id) const { writeBytes(dbsDir, id, bytes()); }

    static void writeBytes(const std::filesystem::path& dbsDir, int id, const std::vector<uint8_t>& data) {
        std::filesystem::create_directories(dbsDir);
        char name[32];
        // The name is the id in lower-case hex without a prefix: 0xc000000 becomes c000000.dbs.
        std::snprintf(name, sizeof name, "%x.dbs", static_cast<unsigned>(id));
        // Opening truncates, so writing an id again replaces its file. Binary mode keeps bytes of
        // value 10 from being expanded on Windows.
        std::ofstream f(dbsDir / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

    static void put16(std::vector<uint8_t>& out, int16_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    static void put32(std::vector<uint8_t>& out, int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    }
    static void write32(std::vector<uint8_t>& out, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    }

private:
    int header_;
    std::vector<std::vector<Cell>> rows_;
};
