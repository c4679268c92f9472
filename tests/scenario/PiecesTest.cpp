// The runner's building blocks that do not need a running game: the line
// syntax, numbers and dates, level lists, the board text, the table
// overrides' dbs codec and the chart.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "scenario/BoardSnapshot.h"
#include "scenario/BotReport.h"
#include "scenario/CommandLine.h"
#include "scenario/DbsTable.h"
#include "scenario/Plot.h"
#include "scenario/Runner.h"
#include "scenario/Script.h"

using namespace scenario;

// Feeds text and bytes to the runner's parsers, codecs and chart writer and compares what comes
// back, with no game started. The parsers return false for refused input and write through a
// reference argument, and several also fill `why`. The board and table tests go through writer and
// reader in turn, so a format change must reach both sides. makeTable() builds input bytes for the
// two DbsCodec tests, and the chart test samples the pixels of a real PNG.
TEST(ScriptLine, SkipsBlanksAndCommentsAndKeepsTheRestForExpect) {
    Command c;
    EXPECT_FALSE(parseLine("", 1, c));
    EXPECT_FALSE(parseLine("   \t\r", 2, c));
    EXPECT_FALSE(parseLine("  # a comment", 3, c));
    // `rest` loses the outer blanks and the carriage return, so a file with CRLF endings reads the
    // same, while `args` holds that text split at blanks.
    ASSERT_TRUE(parseLine("  expect  score=0 moves=20 \r", 4, c));
    EXPECT_EQ(c.line, 4);
    EXPECT_EQ(c.name, "expect");
    EXPECT_EQ(c.rest, "score=0 moves=20");
    EXPECT_EQ(c.args, (std::vector<std::string>{"score=0", "moves=20"}));
}

TEST(ScriptLine, NumbersAreStrict) {
    int v = 0;
    EXPECT_TRUE(parseInt("-12", -100, 100, v));
    EXPECT_EQ(v, -12);
    // 101 is a well-formed number just above the given maximum, and the twenty-digit one does not
    // fit an int, so it has to be refused instead of wrapping into the range.
    for (const char* bad : {"", "+", "1x", "0x10", "1.5", " 1", "101", "99999999999999999999"})
        EXPECT_FALSE(parseInt(bad, -100, 100, v)) << bad;
    std::vector<int> list;
    std::string why;
    EXPECT_TRUE(parseIntList("1,-2,3", list, why));
    EXPECT_EQ(list, (std::vector<int>{1, -2, 3}));
    EXPECT_FALSE(parseIntList("1,,3", list, why));
    EXPECT_FALSE(parseIntList("1,2,", list, why));
}

TEST(ScriptLine, LocalDatesRoundTripAndImpossibleDatesAreRefused) {
    double t = 0, next = 0;
    ASSERT_TRUE(parseLocalDateTime("2026-03-01", "23:59:59", t));
    ASSERT_TRUE(parseLocalDateTime("2026-03-02", "00:00:00", next));
    EXPECT_DOUBLE_EQ(next - t, 1.0);
    // mktime() would normalise 31 February 2026 to 3 March, so an impossible day needs its own
    // check.
    EXPECT_FALSE(parseLocalDateTime("2026-02-31", "00:00:00", t));
    EXPECT_FALSE(parseLocalDateTime("2026-1-01", "00:00:00", t));
    EXPECT_FALSE(parseLocalDateTime("2026-01-01", "24:00:00", t));
}

TEST(LevelList, RangesAndLists) {
    std::vector<int> levels;
    std::string why;
    ASSERT_TRUE(parseLevelList("1-3,7,9-10", levels, why));
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 7, 9, 10}));
    for (const char* bad : {"", "0", "3-1", "1-", "a", "1,,2"}) EXPECT_FALSE(parseLevelList(bad, levels, why)) << bad;
}

TEST(UserDataTag, NumbersNamesAndOffsets) {
    int tag = 0;
    EXPECT_TRUE(Runner::parseUserDataTag("15", tag));
    EXPECT_EQ(tag, 15);
    EXPECT_TRUE(Runner::parseUserDataTag("UD_DIAMOND", tag));
    EXPECT_EQ(tag, 15);
    EXPECT_TRUE(Runner::parseUserDataTag("UD_BEST_SCORE_BASE+12", tag));
    EXPECT_EQ(tag, 1012);
    EXPECT_FALSE(Runner::parseUserDataTag("UD_NOPE", tag));
    EXPECT_FALSE(Runner::parseUserDataTag("UD_TOOL_BASE+x", tag));
    EXPECT_FALSE(Runner::parseUserDataTag("-3", tag));
}

TEST(BoardText, TokensAndHolesRoundTrip) {
    BoardSnapshot b;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) b.at(r, c).layer[0] = 2;
    b.at(1, 1).layer[0] = 1;
    // Prints as 1.0.4.0.1/3: layers 1 to 5 joined by dots, then the style. Layer 0 is not printed
    // as a number; the value 1 set at (1, 1) turns that whole cell into #.
    CellState& cell = b.at(2, 3);
    cell.layer[1] = 1;
    cell.layer[3] = 4;
    cell.layer[5] = 1;
    cell.hasPiece = true;
    cell.style = 3;
    b.at(2, 4).style = 5;  // a style without a piece element prints 0
    const auto lines = formatBoard(b);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].substr(0, 10), "# 0.0.0.0.");
    EXPECT_EQ(lines[1],
              "0.0.0.0.0/0 0.0.0.0.0/0 1.0.4.0.1/3 0.0.0.0.0/0 0.0.0.0.0/0 0.0.0.0.0/0 "
              "0.0.0.0.0/0 0.0.0.0.0/0 0.0.0.0.0/0");
    BoardSnapshot back;
    std::string why;
    ASSERT_TRUE(parseBoard(lines, back, why)) << why;
    // Compares texts and not snapshots, because the style 5 set without a piece is printed as 0
    // and cannot come back.
    EXPECT_EQ(formatBoard(back), lines);
}

namespace {

// A table in the game's file layout: two header entries, int column 0,
// string column 1.
std::vector<uint8_t> makeTable(const std::vector<std::pair<int, std::string>>& rows) {
    // A two-byte count, low byte first, then that many four-byte entries: 2 + 2 * 4 = 10 bytes
    // before the table itself.
    std::vector<uint8_t> b = {2, 0, 9, 9, 9, 9, 8, 8, 8, 8};
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    const size_t base = b.size();
    u32(0);
    u32(uint32_t(rows.size()));
    u32(2);
    std::vector<uint8_t> strings;
    // Taken while b holds 22 bytes, before the rows are added. A row is two four-byte cells, so
    // three rows put the strings at 22 + 24 = 46. Offsets count from `base`, not from the file's
    // start, so the first is 46 - 10 = 36.
    const size_t stringsAt = b.size() + rows.size() * 8;
    for (const auto& row : rows) {
        u32(uint32_t(row.first));
        u32(uint32_t(stringsAt + strings.size() - base));
        // The length goes in as one byte plus a zero, so a text here must stay within 255 bytes.
        strings.push_back(uint8_t(row.second.size()));
        strings.push_back(0);
        strings.insert(strings.end(), row.second.begin(), row.second.end());
    }
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
}

}  // namespace

TEST(DbsCodec, ReplacingARowKeepsEveryOtherStringReadable) {
    DbsTable t({1});
    std::string why;
    ASSERT_TRUE(t.parse(makeTable({{1, "one"}, {2, "two"}, {3, "three"}}), why)) << why;
    t.removeRowsWithId(2);
    const int row = t.appendRow({2});
    // At 26 bytes against the 3 of "two", this text cannot take the old one's place without
    // running into "three". Both must still read back correctly below.
    t.setText(row, 1, "a much longer second level");

    DbsTable back({1});
    const std::vector<uint8_t> bytes = t.serialize();
    ASSERT_TRUE(back.parse(bytes, why)) << why;
    ASSERT_EQ(back.rows(), 3);
    EXPECT_EQ(back.text(0, 1), "one");
    EXPECT_EQ(back.text(1, 1), "three");
    EXPECT_EQ(back.cell(2, 0), 2);
    EXPECT_EQ(back.text(2, 1), "a much longer second level");
    // The header entries the game skips are kept byte for byte.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10),
              (std::vector<uint8_t>{2, 0, 9, 9, 9, 9, 8, 8, 8, 8}));
}

TEST(DbsCodec, DamagedFilesAreRefused) {
    DbsTable t;
    std::string why;
    EXPECT_FALSE(t.parse({}, why));
    EXPECT_FALSE(t.parse({0xff, 0xff, 0, 0}, why));  // negative header count
    std::vector<uint8_t> b = makeTable({{1, "x"}});
    b[14] = 0x7f;  // the row count, now far beyond the file
    // Cuts the file right after the three table words (10 + 12 bytes). The count at byte 14 now
    // claims 127 rows, or 1016 bytes at 8 each, with none left to read.
    b.resize(22);
    EXPECT_FALSE(t.parse(b, why));
}

TEST(Chart, BarsFollowTheWinRate) {
    std::vector<LevelStats> levels(2);
    levels[0].level = 1;
    levels[0].runs = {RunResult{true, 3, 1000, 3, true}, RunResult{true, 1, 900, 2, true}};
    levels[1].level = 2;
    levels[1].runs = {RunResult{false, 0, 100, 0, true}, RunResult{false, 0, 120, 0, true}};
    const std::string path = (std::filesystem::temp_directory_path() / "scenario_chart_test.png").string();
    std::string why;
    ASSERT_TRUE(writePlot(levels, path, why)) << why;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // cairo hands back an error surface, not null, when the file can't be read, so the status is
    // checked before the pixels are used.
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    EXPECT_EQ(h, 480);
    // Just above the bottom axis, in the middle of each level's slot: the
    // full-rate level has a blue bar, the one never won has none.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    const double slot = (w - 140) / 2.0;
    auto blueAt = [&](double x) {
        // Row 405 is five pixels above an axis at 480 - 70. Rows are `stride` bytes apart, which
        // may exceed w * 4; a pixel is a native-endian 32-bit word with red in bits 16 to 23 and
        // blue in the lowest eight.
        const uint32_t p = *reinterpret_cast<const uint32_t*>(px + (480 - 70 - 5) * stride + int(x) * 4);
        const int r = (p >> 16) & 0xff, b = p & 0xff;
        return b > 180 && r < 120;
    };
    EXPECT_TRUE(blueAt(70 + slot * 0.3));
    EXPECT_FALSE(blueAt(70 + slot * 1.3));
    cairo_surface_destroy(s);
    std::remove(path.c_str());
}

TEST(CommandLineOptions, ScenarioOptionsAndTheirConflicts) {
    // `ok` is the expected return value. `active` is compared only when parsing succeeds, so its
    // value in the refused rows has no effect.
    struct Case {
        std::vector<const char*> args;
        bool ok;
        bool active;
    };
    const Case cases[] = {
        {{}, true, false},
        {{"--headless", "--frames", "10"}, true, false},  // the host's own run: left alone
        {{"--runs", "3"}, false, false},
        {{"--script", "a.scenario", "--bot", "1"}, false, true},
        {{"--script", "a.scenario", "--runs", "2"}, false, true},
        {{"--script", "a.scenario", "--frames", "3"}, false, true},  // not an option of a scenario run
        {{"--bot", "1-3", "--runs", "0"}, false, true},
        {{"--bot", "1-3", "--jobs", "x"}, false, true},
        {{"--bot"}, false, true},
        {{"--script", "-", "--headless"}, true, true},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("tilegame")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        CommandLine cl;
        std::string why;
        const bool ok = parseCommandLine(int(argv.size()), argv.data(), cl, why);
        std::string joined;
        for (const char* a : c.args) joined += std::string(a) + " ";
        EXPECT_EQ(ok, c.ok) << joined << why;
        if (ok) EXPECT_EQ(cl.active, c.active) << joined;
    }

    const char* full[] = {"tilegame", "--bot",  "1-3",   "--runs",   "4", "--seed", "9", "--jobs",
                          "2",        "--plot", "p.png", "--assets", "A", "--data", "D"};
    CommandLine cl;
    std::string why;
    // 15 is the number of entries in `full`, which has no null at its end, so the count is the
    // parser's only bound.
    ASSERT_TRUE(parseCommandLine(15, const_cast<char**>(full), cl, why)) << why;
    EXPECT_EQ(cl.bot, "1-3");
    EXPECT_EQ(cl.runs, 4);
    EXPECT_EQ(cl.seed, 9u);
    EXPECT_EQ(cl.jobs, 2);
    EXPECT_EQ(cl.plot, "p.png");
    EXPECT_EQ(cl.assets, "A");
    EXPECT_EQ(cl.data, "D");
}
