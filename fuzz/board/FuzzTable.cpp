// Feeds arbitrary bytes to the "dbs" table reader as the file of one table.
// A damaged table must read as empty or partly, never crash, hang or read
// outside the file's bytes; every cell it claims to have must lie inside it.
//
//   build-fuzz/fuzz/board/fuzz_board_table -max_total_time=60 corpus/
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Table.h"
#include "engine/base/Log.h"

namespace {
std::vector<uint8_t> g_file;
constexpr int kId = 0x1f;
// Bounds the work per input: at most kCorner x kCorner cells plus two edges.
constexpr int kCorner = 48;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        Table::setLoader(
            [](const std::string& path) { return path == Table::fileNameFor(kId) ? g_file : std::vector<uint8_t>{}; });
        return true;
    }();
    (void)ready;
    g_file.assign(data, data + size);
    Table::resetForTesting();

    const Table::Parsed p = Table::parse(g_file);
    if (p.valid && uint64_t(p.cellsAt) + 4ull * uint64_t(p.rows) * p.cols > size) __builtin_trap();

    const int rows = Table::getDateLength(kId), cols = Table::getDateRow(kId);
    if (rows < 0 || cols < 0) __builtin_trap();
    if (p.valid && (uint32_t(rows) != p.rows || uint32_t(cols) != p.cols)) __builtin_trap();

    // The top-left corner, then the far column and the far row (a grid may be
    // 0 columns by two billion rows: no loop is bounded by rows or cols alone).
    auto cell = [&](int r, int c) {
        (void)Table::getData(kId, r, c);
        if (Table::getString(kId, r, c).size() > size) __builtin_trap();
    };
    for (int r = 0; r < rows && r < kCorner; ++r)
        for (int c = 0; c < cols && c < kCorner; ++c) cell(r, c);
    for (int i = 0; i < kCorner && i < rows && cols > 0; ++i) cell(rows - 1 - i, cols - 1);
    for (int i = 0; i < kCorner && i < cols && rows > 0; ++i) cell(rows - 1, cols - 1 - i);
    // Outside the grid: reads as 0 and "".
    const int outside[][2] = {{-1, 0}, {0, -1}, {rows, 0}, {0, cols}, {rows, cols}, {-2147483647 - 1, 2147483647}};
    for (const auto& rc : outside) {
        if (Table::getData(kId, rc[0], rc[1]) != 0 || !Table::getString(kId, rc[0], rc[1]).empty()) __builtin_trap();
    }
    Table::freeData(kId);
    return 0;
}
