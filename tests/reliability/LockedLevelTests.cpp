// Level values that would lock a level. The content compiler refuses them;
// a pack that carries them anyway (a damaged or hand-made table) gets a
// level that starts and can end, with a warning naming the level.
#include <climits>
#include <cstring>

#include "../play/LevelHarness.h"
#include "Levels.h"
#include "Source.h"
#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"

using namespace playtest;

namespace {

// Gives back only the first diagnostic, or an empty string when the compiler has none, so a case
// passes only if its expected text is in the first message reported.
std::string compileError(const std::string& text) {
    contentc::Diagnostics diag;
    contentc::Source src("lvl.txt", text, diag);
    contentc::LevelDef def;
    contentc::compileLevel(src, &def);
    return diag.messages().empty() ? "" : diag.messages().front();
}

// The pack's level settings table with one cell of one level's row changed.
std::vector<uint8_t> patchedSettings(int level, int col, int32_t value) {
    // The pack itself is never changed: the patch is made in this copy, which the test then serves
    // through a table loader.
    std::vector<uint8_t> bytes =
        eng::FileUtils::getInstance()->getDataFromFile(Table::fileNameFor(kTableLevelSettings));
    const Table::Parsed p = Table::parse(bytes);
    // An invalid table gives an empty vector, which the caller's assertion turns into a failure
    // before any level starts.
    if (!p.valid) return {};
    for (uint32_t r = 0; r < p.rows; ++r) {
        int32_t id = 0;
        // Column 0 holds the level's id. The cells are copied with memcpy because their place in
        // the byte buffer need not be aligned for an int32_t, and 4ull makes the offset 64 bits
        // wide before it can overflow.
        std::memcpy(&id, &bytes[p.cellsAt + 4ull * r * p.cols], 4);
        // The offset counts whole rows first, then cells: in a table of 10 columns, column 5 of
        // row 2 lies 4 * (2 * 10 + 5) = 100 bytes after cellsAt. If no row has the level's id, the
        // bytes come back unpatched.
        if (id == level) std::memcpy(&bytes[p.cellsAt + 4ull * (r * p.cols + uint32_t(col))], &value, 4);
    }
    return bytes;
}

// The first level of the pack whose mode is the boss (4).
int firstBossLevel() {
    std::vector<uint8_t> bytes =
        eng::FileUtils::getInstance()->getDataFromFile(Table::fileNameFor(kTableLevelSettings));
    const Table::Parsed p = Table::parse(bytes);
    int best = 0;
    // An invalid table ends the loop before its first pass, so it gives 0, the same as a pack
    // without a boss level. The caller asserts that the result is above 0.
    for (uint32_t r = 0; p.valid && r < p.rows; ++r) {
        int32_t id = 0, mode = 0;
        std::memcpy(&id, &bytes[p.cellsAt + 4ull * r * p.cols], 4);
        std::memcpy(&mode, &bytes[p.cellsAt + 4ull * (r * p.cols + 3)], 4);
        // Rows need not be sorted by id, so the lowest id is kept rather than the first match; 0
        // means that none has been found yet.
        if (mode == 4 && (best == 0 || id < best)) best = id;
    }
    return best;
}

using Warnings = testsupport::LogCapture;  // warnings and errors

}  // namespace

TEST(LockedLevels, TheCompilerRefusesThem) {
    const std::string map = "map\n" + [] {
        std::string rows;
        for (int i = 0; i < 9; ++i) rows += ". . . . . . . . .\n";
        return rows;
    }() + "end\n";
    // The shared head leaves out the moves and the map, the parts that the cases spoil. The boss
    // case writes its own head because its mode differs.
    const std::string head = "level 1\nstars 1 2 3\ncolours 4\nmode collect\ncollect 3 0 0 0 0 0\n";
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {head + "moves 0\n" + map, "outside 1..999"},
        {head + "moves 2147483647\n" + map, "outside 1..999"},
        {"level 1\nstars 1 2 3\ncolours 4\nmode boss\nmoves 10\nboss hp=0 colours=1\n" + map, "outside 1..9999"},
        {head + "moves 10\nmap\n. . . . . . . . .\nend\n", "a map has 9 rows"},
        {head + "moves 10\nmap\n. . . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n"
                ". . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\nend\n",
         "a map row has 9 cells"},
    };
    for (const Case& c : cases) {
        const std::string e = compileError(c.text);
        EXPECT_NE(e.find(c.expected), std::string::npos) << "got: \"" << e << "\" for\n" << c.text;
    }
}

TEST(LockedLevels, APackThatCarriesThemGetsALevelThatCanEnd) {
    // The columns changed here are 1 for the colour bound, 5 for the moves, 21 for the boss's hit
    // points and 24 for its attack interval. A level of -1 is replaced in the loop by the pack's
    // first boss level.
    struct Case {
        const char* name;
        int level, col;
        int32_t value;
        const char* warning;
    } cases[] = {
        {"no moves", 1, 5, 0, "moves 0"},
        {"negative moves", 1, 5, -7, "moves -7"},
        {"moves near the integer limit", 1, 5, INT_MAX, "moves 2147483647"},
        {"boss without hit points", -1, 21, 0, "boss hit points 0"},
        {"boss that never attacks", -1, 24, 0, "boss attack interval 0"},
        {"a single colour", 1, 1, 2, "colour bound 2"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelHarness h;
        if (c.level < 0) c.level = firstBossLevel();
        ASSERT_GT(c.level, 0);
        const std::vector<uint8_t> settings = patchedSettings(c.level, c.col, c.value);
        ASSERT_FALSE(settings.empty());
        // Only the settings table is replaced; other names still load from the pack. The lambda
        // holds settings by reference, so the loader must not be called once this pass has ended.
        Table::setLoader([&](const std::string& name) {
            if (name == Table::fileNameFor(kTableLevelSettings)) return settings;
            return eng::FileUtils::getInstance()->getDataFromFile(name);
        });
        // The capture has to exist before start, since the warnings looked for below are logged
        // while the level is being set up.
        Warnings w;
        h.start(c.level, 3, [&] { PlayServices::saveUser(UD_TEACH_PENDING_BASE + c.level, 0); });
        EXPECT_TRUE(w.contains(c.warning)) << "the clamp names what it changed";
        EXPECT_TRUE(w.contains("level " + std::to_string(c.level)));
        const int moves = PlayServices::num(NUM_MOVES);
        // The bounds are the compiler's own range for moves, and they are checked in each case,
        // including those that change another column. For example, -7 must come up to at least 1
        // and 2147483647 must come down to at most 999.
        EXPECT_GE(moves, 1);
        EXPECT_LE(moves, 999);
        if (c.col == 21) EXPECT_GE(CDataCenter::sharedDataCenter()->m_bossInfo.maxHp, 1);
        ASSERT_TRUE(h.ready()) << "the level starts";
        // Only the "no moves" case is played to its end; the other cases, negative moves among
        // them, only have to run and settle.
        if (c.value == 0 && c.col == 5) {
            // One move: the level ends after it, won or lost, and settles.
            std::vector<Move> clearing, idle;
            h.classifySwaps(clearing, idle);
            ASSERT_FALSE(clearing.empty());
            h.swap(clearing.front());
            // Won (its ending runs) or lost (the revive is offered).
            bool ended = false;
            // The limit of 3600 frames, a minute at 60 frames a second, makes a level that never
            // ends fail the test instead of hanging it.
            for (int i = 0; i < 60 * 60 && !ended; ++i) {
                h.frames(1);
                ended = h.reviveWaiting() || h.layer()->getEndState() != 0 || h.layer()->isFinished();
            }
            EXPECT_TRUE(ended) << "a level of one move ends";
        } else {
            h.frames(120);
            EXPECT_TRUE(h.settle()) << "the board settles";
        }
        Table::setLoader(nullptr);
    }
}
