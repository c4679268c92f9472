// Level sources: the compiler's checks, and the starter levels' tutorial
// boards replayed on a small model of matching and falling.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <set>

#include "Levels.h"
#include "Source.h"

using namespace contentc;

namespace {

// Gives the first message from reading or compiling the text, or "" when there is none. The
// compile result is ignored, so a level refused without a message would look like a good one.
std::string levelError(const std::string& text) {
    Diagnostics diag;
    Source src("lvl.txt", text, diag);
    LevelDef def;
    compileLevel(src, &def);
    return diag.messages().empty() ? "" : diag.messages().front();
}

// A complete header without a map. Tests add the map through withMap, which expects the header to
// end with a line break.
const char* kMinimal = "level 3\nmode collect\ncolours 4\nmoves 10\ncollect 5 0 0 0 0 0\nstars 1 2 3\n";

std::string withMap(const std::string& head, const std::vector<std::string>& rows) {
    std::string s = head + "map\n";
    for (const auto& r : rows) s += r + "\n";
    return s + "end\n";
}

// Nine rows of nine ordinary cells with no given pieces; tests swap single rows to set up one
// problem at a time.
const std::vector<std::string> kOpen(9, ". . . . . . . . .");

// Reads a starter level by its number, padded to three digits, so 7 opens 007.txt. A file that
// cannot be loaded gives false without failing the test, which lets a caller probe for the last
// level; messages from compiling do fail it.
bool loadLevel(int id, LevelDef* def) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/content/dbs/levels/%03d.txt", TILEGAME_SOURCE_DIR, id);
    Diagnostics diag;
    auto src = Source::load(name, diag);
    if (!src) return false;
    const bool ok = compileLevel(*src, def);
    for (const auto& m : diag.messages()) ADD_FAILURE() << m;
    return ok;
}

// The colour grid of a board: 1..6 pieces that match; anything else never does.
struct Board {
    // The playfield is rows and columns 1 to 9; the outer ring lets indexes stay equal to the
    // level's own. 0 is an empty cell waiting to be filled.
    int v[11][11] = {};
    // Refilled pieces get -1, -2, -3 and so on. They never match, so a tutorial swap cannot pass
    // because of a lucky refill.
    int nextUnknown = -1;
    explicit Board(const LevelDef& def) {
        // Layer 3 holds the piece colour: the map code 303 is colour 3. Cells are stored row after
        // row, 11 to a row, so row 2, column 4 is entry 26.
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 11; ++c) v[r][c] = def.layers[r * 11 + c][3];
    }
    // A cell takes part in falling when it exists (layer 0 is 2) and no blocker sits on it (layer
    // 2 is 0). The level never changes here, so blockers stay in place for the whole replay.
    bool playable(const LevelDef& def, int r, int c) const {
        const auto& l = def.layers[r * 11 + c];
        return l[0] == 2 && l[2] == 0;
    }
    // Cells in runs of three or more; a run of exactly four keeps the cell
    // of `keep` (its line clearer) when it lies in the run.
    std::set<std::pair<int, int>> matches(std::set<std::pair<int, int>> keepable,
                                          std::set<std::pair<int, int>>* kept) const {
        std::set<std::pair<int, int>> out;
        for (int dir = 0; dir < 2; ++dir)
            for (int a = 1; a <= 9; ++a) {
                int b = 1;
                while (b <= 9) {
                    // Direction 0 walks along row a and direction 1 down column a, so the same run
                    // search serves both.
                    auto at = [&](int k) { return dir == 0 ? std::pair{a, k} : std::pair{k, a}; };
                    const int val = v[at(b).first][at(b).second];
                    int e = b;
                    while (e + 1 <= 9 && val >= 1 && val <= 6 && v[at(e + 1).first][at(e + 1).second] == val) ++e;
                    if (val >= 1 && val <= 6 && e - b + 1 >= 3) {
                        for (int k = b; k <= e; ++k) {
                            // Only a run of exactly four spares a swapped cell. In a run of three
                            // or five all cells go.
                            if (e - b + 1 == 4 && keepable.count(at(k)) && kept) kept->insert(at(k));
                            out.insert(at(k));
                        }
                    }
                    // Goes on behind the run. For a cell that cannot match, e is still b, so the
                    // walk moves by one.
                    b = e + 1;
                }
            }
        if (kept)
            for (const auto& k : *kept) out.erase(k);
        return out;
    }
    void fall(const LevelDef& def) {
        for (int c = 1; c <= 9; ++c) {
            // Straight falls inside each run of playable cells; what is left
            // empty gets a piece of unknown colour.
            for (int r = 9; r >= 1; --r) {
                if (!playable(def, r, c) || v[r][c] != 0) continue;
                // Looks upward for the nearest piece, past empty cells, and stops at a blocker or
                // a missing cell because pieces do not pass through those.
                int src = r - 1;
                while (src >= 1 && playable(def, src, c) && v[src][c] == 0) --src;
                // The swap moves the hole up to src. Rows are handled from the bottom, so the hole
                // is reached later and filled then: with row 9 empty and a piece in row 8, row 9
                // gets it and row 8 takes the next one from above.
                if (src >= 1 && playable(def, src, c)) std::swap(v[r][c], v[src][c]);
                else v[r][c] = nextUnknown--;
            }
        }
    }
    // Plays a swap; false when it makes no match.
    bool swapAndSettle(const LevelDef& def, std::pair<int, int> a, std::pair<int, int> b) {
        // The exchange is not undone when it makes no match, so the board is no longer the level's
        // after a false result.
        std::swap(v[a.first][a.second], v[b.first][b.second]);
        std::set<std::pair<int, int>> kept;
        // Only this first round can leave a line clearer behind, since it knows the two swapped
        // cells; the chain reactions below pass none.
        auto m = matches({a, b}, &kept);
        if (m.empty() && kept.empty()) return false;
        // The loop must end: each round removes coloured pieces, and the refills are unknown ones
        // that cannot match.
        while (!m.empty()) {
            for (auto [r, c] : m) v[r][c] = 0;
            fall(def);
            m = matches({}, nullptr);
        }
        return true;
    }
};

}  // namespace

TEST(LevelCompiler, CellCodesAndMapString) {
    Diagnostics diag;
    Source src("l",
               withMap(kMinimal, {"- 3i 3l [101,304] . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                  ". . . . . . . . .", "s o m t I . . . ."}),
               diag);
    LevelDef def;
    ASSERT_TRUE(compileLevel(src, &def)) << (diag.messages().empty() ? "" : diag.messages()[0]);
    const auto cells = split(def.mapString(), '|');
    // 11 * 11 cells, the border ring included, although the source map has just 9 rows of 9.
    ASSERT_EQ(cells.size(), 121u);
    EXPECT_EQ(cells[0], "1");           // border ring
    // Entry 12 is row 1, column 1, the first cell of the source map, because the first 11 entries
    // and entry 11 belong to the ring.
    EXPECT_EQ(cells[12], "1");          // '-' : no cell
    EXPECT_EQ(cells[13], "2,101,303");  // red piece on floor ice
    EXPECT_EQ(cells[14], "2,303,401");
    // Codes in square brackets are taken over as written, with the 2 for an existing cell put in
    // front.
    EXPECT_EQ(cells[15], "2,101,304");
    EXPECT_EQ(cells[16], "2");
    EXPECT_EQ(cells[9 * 11 + 1], "2,201");
    EXPECT_EQ(cells[9 * 11 + 2], "2,202");
    EXPECT_EQ(cells[9 * 11 + 3], "2,204");
    EXPECT_EQ(cells[9 * 11 + 4], "2,205");
    EXPECT_EQ(cells[9 * 11 + 5], "2,101,501");
    EXPECT_EQ(def.settings[0], 3);
    EXPECT_EQ(def.settings[1], 5);  // 4 colours: the bound excludes 5
    EXPECT_EQ(def.settings[3], 3);
    EXPECT_EQ(def.settings[5], 10);
    EXPECT_EQ(def.settings[9], 5);
    // Colour 1 is at setting 9, so colour n is at n + 8. A zero in the collect statement is stored
    // as -1.
    for (int col = 10; col <= 14; ++col) EXPECT_EQ(def.settings[col], -1) << "colour " << col - 8 << " is no target";
    EXPECT_EQ(def.settings[18], 3);
}

TEST(LevelCompiler, RefusesLevelsThatCannotWork) {
    const std::string head = "level 1\nmoves 10\nstars 1 2 3\ncolours 4\n";
    struct Case {
        std::string text;
        const char* expected;
    };
    // Replaces the first row and leaves the others open, so each case has just the cells it needs.
    auto row = [](const char* first) {
        std::vector<std::string> r = kOpen;
        r[0] = first;
        return r;
    };
    // The header deals 4 colours, which makes colours 5 and 6 wrong for a boss, a target or a
    // piece. With no stones on the map the allowed range is shown as 1..0, which no target can
    // meet.
    const Case cases[] = {
        {withMap(head + "mode ice\nice 3\n", row("i i . . . . . . .")), "ice target must be 1..2"},
        {withMap(head + "mode ice\nice 3\n", row("I I . . . . . . .")),
         "ice target must be 1..2"},  // double ice reports once
        {withMap(head + "mode stone\nstones 1\n", kOpen), "stone target must be 1..0"},
        {withMap(head + "mode monster\nmonsters 2\n", row("m . . . . . . . .")), "at least two monster cells"},
        {withMap(head + "mode boss\n", kOpen), "boss mode needs a 'boss' statement"},
        {withMap(head + "mode boss\nboss hp=3 colours=5\n", kOpen), "hurt by a colour the level does not deal"},
        {withMap(head + "mode collect\ncollect 0 0 0 0 0 4\n", kOpen), "collects colour 6"},
        {withMap(head + "mode collect\ncollect 1 0 0 0 0 0\n", row("1 1 1 . . . . . .")), "already form a match"},
        {withMap(head + "mode collect\ncollect 1 0 0 0 0 0\n", row("5 . . . . . . . .")),
         "outside the level's 4 colours"},
        {withMap(head + "mode collect\ncollect 1 0 0 0 0 0\n", row("3s . . . . . . . .")), "a blocker and a piece"},
        {withMap(head + "mode collect\ncollect 1 0 0 0 0 0\n", row("q . . . . . . . .")), "unknown letter 'q'"},
        {withMap(head + "mode collect\ncollect 1 0 0 0 0 0\n", row("[901] . . . . . . . .")), "raw code '901'"},
        {withMap(head + "mode collect\ncollect 1 0 0 0 0 0\n", {". . ."}), "a map row has 9 cells"},
        {head + "mode collect\ncollect 1 0 0 0 0 0\nmap\n. . . . . . . . .\n", "map without 'end'"},
        {withMap("level 1\nmode collect\ncollect 1 0 0 0 0 0\nmoves 5\nstars 3 2 1\n", kOpen), "star scores must rise"},
    };
    for (const Case& c : cases) {
        const std::string e = levelError(c.text);
        // The expected part may stand anywhere in the message; the next check makes sure that the
        // message still starts with its place in the source.
        EXPECT_NE(e.find(c.expected), std::string::npos) << "got: " << e;
        EXPECT_EQ(e.rfind("lvl.txt:", 0), 0u) << e;
    }
}

// A wrong target is reported at its own statement, a missing one at the mode.
TEST(LevelCompiler, TargetErrorsNameTheirOwnLine) {
    const std::string head = "level 1\nmoves 10\nstars 1 2 3\ncolours 4\n";  // lines 1-4
    auto row = [](const char* first) {
        std::vector<std::string> r = kOpen;
        r[0] = first;
        return r;
    };
    const struct {
        std::string text;
        const char* at;
    } cases[] = {
        {withMap(head + "mode ice\nice 3\n", row("i i . . . . . . .")), "lvl.txt:6: ice target"},
        {withMap(head + "ice 3\nmode ice\n", row("i i . . . . . . .")), "lvl.txt:5: ice target"},
        {withMap(head + "mode stone\nstones 4\n", row("s s . . . . . . .")), "lvl.txt:6: stone target"},
        {withMap(head + "mode collect\ncollect 0 0 0 0 0 4\n", kOpen), "lvl.txt:6: collects colour 6"},
        {withMap(head + "mode ice\n", row("i i . . . . . . .")), "lvl.txt:5: ice target"},
    };
    for (const auto& c : cases) EXPECT_EQ(levelError(c.text).rfind(c.at, 0), 0u) << levelError(c.text);
}

// The README's example row of every cell letter means what the README says.
TEST(LevelCompiler, TheReadmeCellExamples) {
    Diagnostics diag;
    Source src("l",
               withMap("level 1\nmode collect\ncollect 1 0 0 0 0 0\nmoves 5\nstars 1 2 3\ncolours 3\n",
                       {"- . 3i I s o m t 2l", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                        ". . . . . . . . ."}),
               diag);
    LevelDef def;
    ASSERT_TRUE(compileLevel(src, &def)) << (diag.messages().empty() ? "" : diag.messages()[0]);
    const auto cells = split(def.mapString(), '|');
    const std::vector<std::string> want = {"1",     "2",     "2,101,303", "2,101,501", "2,201",
                                           "2,202", "2,204", "2,205",     "2,302,401"};
    // A letter after a digit adds to the piece: "2l" is colour 2 with 401 on top. 12 + c runs
    // along the first map row, past the ring.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(cells[12 + c], want[c]) << "column " << c + 1;
}

TEST(StarterLevels, AtLeastFifteenInOrderWithEveryMode) {
    std::set<int> modes;
    int id = 1;
    for (; id <= 999; ++id) {
        LevelDef def;
        // The first missing number ends the count, so levels after a gap are not counted. A level
        // that does not compile ends it too, but has already failed the test in loadLevel.
        if (!loadLevel(id, &def)) break;
        EXPECT_EQ(def.id, id);
        modes.insert(def.settings[3]);
    }
    EXPECT_GE(id - 1, 15);
    // All five mode numbers have to appear in the unbroken series that starts at level 1.
    EXPECT_EQ(modes, (std::set<int>{1, 2, 3, 4, 5}));
    // The game-control table's level count is the number of levels there are.
    Diagnostics diag;
    auto control = Source::load(std::string(TILEGAME_SOURCE_DIR) + "/content/dbs/gamecontrol.txt", diag);
    ASSERT_TRUE(control);
    DbsTable table;
    ASSERT_TRUE(compileTable(*control, &table));
    // Adding or removing a level in the series means changing column 4 of the first control row as
    // well, or the game's count and the files disagree.
    EXPECT_EQ(table.rows[0][4].value, id - 1);
}

TEST(StarterLevels, TutorialSwapsMatchInTheirOrder) {
    using Cell = std::pair<int, int>;
    // Cells are given as row and column, both counted from 1, in the order in which the tutorial
    // asks for the swaps.
    struct Tutorial {
        int level;
        std::vector<std::pair<Cell, Cell>> swaps;
    };
    const Tutorial tutorials[] = {
        {1, {{{2, 4}, {3, 4}}}},
        {2, {{{1, 5}, {2, 5}}, {{2, 5}, {3, 5}}}},
        {3, {{{2, 3}, {3, 3}}, {{5, 3}, {5, 4}}}},
        {4, {{{2, 5}, {3, 5}}, {{2, 5}, {3, 5}}}},
        {7, {{{4, 6}, {4, 7}}}},
        {9, {{{2, 4}, {3, 4}}}},
        {10, {{{4, 7}, {4, 8}}}},
        {21, {{{2, 5}, {2, 6}}}},
        {41, {{{3, 5}, {3, 6}}}},
        {61, {{{2, 7}, {3, 7}}}},
        {91, {{{2, 5}, {3, 5}}}},
    };
    for (const Tutorial& t : tutorials) {
        LevelDef def;
        ASSERT_TRUE(loadLevel(t.level, &def));
        // One board serves all swaps of a level. The second swap of level 2 moves cell (2,5)
        // again, so it works on whatever the first left there after falling.
        Board board(def);
        int step = 0;
        for (const auto& [a, b] : t.swaps) {
            ++step;
            for (Cell c : {a, b}) {
                const auto& l = def.layers[c.first * 11 + c.second];
                // Layer 4 must be empty too, which playable() does not ask: a cell with the 401
                // code there holds a piece but is not accepted for a tutorial swap.
                EXPECT_TRUE(l[0] == 2 && l[2] == 0 && l[4] == 0)
                    << "level " << t.level << " cell " << c.first << "," << c.second;
            }
            EXPECT_TRUE(board.swapAndSettle(def, a, b)) << "level " << t.level << " swap " << step << " makes no match";
        }
    }
}

TEST(StarterLevels, PreparedSpecialCellsHoldPieces) {
    // Tutorial levels whose steps act on given cells: prepared specials (5, 6),
    // pre-level item shots (8, 25), the hammer (11) and the wand (38), and the
    // fixed cells of the gift shots while a tutorial is pending (9, 10, 11, 21).
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> cells = {
        {5, {{2, 5}, {3, 5}}},          {6, {{3, 4}, {3, 5}}}, {8, {{4, 5}, {4, 6}}},
        {11, {{2, 5}, {5, 1}, {7, 5}}}, {9, {{5, 8}, {8, 6}}}, {10, {{5, 1}, {2, 3}}},
        {21, {{7, 3}, {9, 7}}},         {25, {{3, 5}}},        {38, {{3, 7}}}};
    for (const auto& [level, list] : cells) {
        LevelDef def;
        ASSERT_TRUE(loadLevel(level, &def));
        for (auto [r, c] : list) {
            const auto& l = def.layers[r * 11 + c];
            // The piece has to be given in the map with a colour from 1 to 6. A plain '.' exists
            // and is free, yet fails here because it names no piece.
            EXPECT_TRUE(l[0] == 2 && l[2] == 0 && l[4] == 0 && l[3] >= 1 && l[3] <= 6)
                << "level " << level << " cell " << r << "," << c;
        }
    }
}
