/*
 * Turns a level script into one row of the map table and one row of the settings table.
 * compileLevel reads the statements in one pass, writing most values straight into numbered
 * settings columns while parseCell decodes the board. Defaults and the checks of target against
 * board wait until after that pass, because statements may come in any order. Reading goes on
 * after an error, so one run can report several. Only a level for which compileLevel returned true
 * is fit for addLevelRows, which gets the board text from mapString.
 */
#include "Levels.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace contentc {
namespace {

// Indexes into LevelDef::settings. Some start a group whose later columns have no name: collect
// fills 9 to 14, stars 16 to 18, attack pairs 26 to 31 and boss colours 32 to 35. Unnamed columns
// outside these groups, such as 4, 6 and 15, can be set only by a 'col' statement.
enum Column {
    kColId = 0,
    kColColours = 1,
    kColSpawn = 2,
    kColMode = 3,
    kColMoves = 5,
    kColIce = 7,
    kColStone = 8,
    kColCollect = 9,
    kColStar1 = 16,
    kColBossA = 19,
    kColBossB = 20,
    kColBossHp = 21,
    kColStunHits = 22,
    kColStunLen = 23,
    kColInterval = 24,
    kColThrows = 25,
    kColAttacks = 26,
    kColBossColours = 32,
    kColMonster = 36
};

// The position in this array is the mode number stored in the table, so the order must not change.
const char* kModeNames[] = {"", "ice", "stone", "collect", "boss", "monster"};

// Parses one map cell into layer values; false with a reason on bad input.
bool parseCell(const std::string& tok, std::array<int, 7>& layers, std::string* why) {
    // A layer at 0 is unset, which is how set notices a second value for it. Layer 0 becomes 1 for
    // a cell out of play and 2 for a playable one. The token "3i" gives layer 0 = 2, layer 1 = 1
    // and layer 3 = 3.
    layers.fill(0);
    if (tok == "-") {
        layers[0] = 1;
        return true;
    }
    layers[0] = 2;
    if (tok == ".") return true;
    auto set = [&](int layer, int value) {
        if (layers[layer] != 0) {
            *why = "cell '" + tok + "' sets layer " + std::to_string(layer) + " twice";
            return false;
        }
        layers[layer] = value;
        return true;
    };
    for (size_t i = 0; i < tok.size(); ++i) {
        const char c = tok[i];
        bool ok = true;
        if (c >= '1' && c <= '9') ok = set(3, c - '0');
        else if (c == 'i') ok = set(1, 1);
        else if (c == 'I') ok = set(1, 1) && set(5, 1);
        else if (c == 's') ok = set(2, 1);
        else if (c == 'o') ok = set(2, 2);
        else if (c == 'm') ok = set(2, 4);
        else if (c == 't') ok = set(2, 5);
        else if (c == 'l') ok = set(4, 1);
        else if (c == '[') {
            const size_t close = tok.find(']', i);
            if (close == std::string::npos) {
                *why = "cell '" + tok + "' has '[' without ']'";
                return false;
            }
            // Raw codes go through set as the letters do, so "3[301]" is refused for setting layer
            // 3 twice. Code 301 alone equals the letter form "1". Value 0 is refused because it
            // would read as unset.
            for (const std::string& item : split(tok.substr(i + 1, close - i - 1), ',')) {
                char* end = nullptr;
                const long code = std::strtol(item.c_str(), &end, 10);
                if (item.empty() || *end != '\0' || code < 100 || code > 699 || code % 100 == 0) {
                    *why = "raw code '" + item + "' is not layer*100+value with layer 1..6 and value 1..99";
                    return false;
                }
                ok = set(static_cast<int>(code / 100), static_cast<int>(code % 100));
                if (!ok) break;
            }
            // The loop's own ++i then steps past the ']'.
            i = close;
        } else {
            *why = std::string("cell '") + tok + "' has an unknown letter '" + c + "'";
            return false;
        }
        if (!ok) return false;
    }
    // Tested once the whole token is read, so the order of letters does not matter: "s3" and "3s"
    // both fail.
    if (layers[2] != 0 && layers[3] != 0) {
        *why = "cell '" + tok + "' holds a blocker and a piece; a blocker takes the place of the piece";
        return false;
    }
    if (layers[4] != 0 && layers[2] != 0) {
        *why = "cell '" + tok + "' puts an ice block over a blocker";
        return false;
    }
    return true;
}

// Takes the name or the number, so "boss" and "4" both give 4; 0 means not recognised.
int modeFromWord(const std::string& w) {
    for (int m = 1; m <= 5; ++m)
        if (w == kModeNames[m] || w == std::to_string(m)) return m;
    return 0;
}

}  // namespace

// Joins the cells row by row with '|', each as its layer 0 value followed by a layer*100+value
// code for every other layer in use. A playable cell with piece 3 on ice becomes "2,101,303". Row
// 0 and column 0 are written too, so row r, column c is entry r*kGrid+c.
std::string LevelDef::mapString() const {
    std::string out;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        if (i) out += '|';
        const auto& l = layers[i];
        out += std::to_string(l[0] == 0 ? 1 : l[0]);
        for (int layer = 1; layer < 7; ++layer)
            if (l[layer] != 0) out += "," + std::to_string(layer * 100 + l[layer]);
    }
    return out;
}

// Expects out->id to be 0 on entry: settings and layers are reset here but id is not, and the
// check for a missing 'level' tests it against 0. After a false result, out may be partly filled.
bool compileLevel(const Source& src, LevelDef* out) {
    bool ok = true;
    auto fail = [&](int line, const std::string& why) {
        src.error(line, why);
        ok = false;
    };
    auto& s = out->settings;
    s.fill(0);
    // Cells start out of play, and the map statement writes only rows and columns 1 to 9, so row 0
    // and column 0 stay that way.
    for (auto& cell : out->layers) {
        cell.fill(0);
        cell[0] = 1;
    }
    int colours = 0, spawn = 0;
    int mode = 0, modeLine = 0, mapLine = 0;
    std::map<std::string, int> targetLine;  // statement -> its line
    bool haveMap = false, haveStars = false, haveBoss = false;
    int lastLine = 0;

    const auto& lines = src.lines();
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        lastLine = line.number;
        const std::string& cmd = line.words[0].value;
        const size_t n = line.words.size() - 1;
        // A missing value is reported and replaced by lo, so reading can go on with a number in
        // range; for 'col' that also gives a valid column index.
        auto num = [&](size_t k, int64_t lo, int64_t hi) -> int32_t {
            int64_t v = lo;
            if (k > n) {
                fail(line.number, "'" + cmd + "' needs " + std::to_string(k) + " value(s)");
                return static_cast<int32_t>(lo);
            }
            if (!src.toInt(line, line.words[k], lo, hi, &v)) ok = false;
            return static_cast<int32_t>(v);
        };
        auto exactly = [&](size_t k) {
            if (n != k) fail(line.number, "'" + cmd + "' takes " + std::to_string(k) + " value(s)");
        };
        if (cmd == "level") {
            exactly(1);
            out->id = num(1, 1, 9999);
            s[kColId] = out->id;
        } else if (cmd == "mode") {
            exactly(1);
            mode = n >= 1 ? modeFromWord(line.words[1].value) : 0;
            // Kept even for a bad word, so that the mode is not also reported as missing and later
            // messages can point at this line.
            modeLine = line.number;
            if (mode == 0) fail(line.number, "mode must be ice, stone, collect, boss or monster");
            s[kColMode] = mode;
        } else if (cmd == "colours") {
            exactly(1);
            // Held in a local because the table stores one more than this, and because spawn falls
            // back to it wherever the two statements stand.
            colours = num(1, 2, 6);
        } else if (cmd == "spawn") {
            exactly(1);
            spawn = num(1, 2, 6);
        } else if (cmd == "moves") {
            exactly(1);
            s[kColMoves] = num(1, 1, 999);
        } else if (cmd == "ice") {
            exactly(1);
            s[kColIce] = num(1, 1, 999);
            targetLine["ice"] = line.number;
        } else if (cmd == "stones") {
            exactly(1);
            s[kColStone] = num(1, 1, 999);
            targetLine["stones"] = line.number;
        } else if (cmd == "monsters") {
            exactly(1);
            s[kColMonster] = num(1, 1, 999);
            targetLine["monsters"] = line.number;
        } else if (cmd == "collect") {
            exactly(6);
            targetLine["collect"] = line.number;
            for (size_t k = 1; k <= 6; ++k) s[kColCollect + k - 1] = num(k, 0, 999);
        } else if (cmd == "stars") {
            exactly(3);
            for (size_t k = 1; k <= 3; ++k) s[kColStar1 + k - 1] = num(k, 1, 100000000);
            if (s[kColStar1] >= s[kColStar1 + 1] || s[kColStar1 + 1] >= s[kColStar1 + 2])
                fail(line.number, "star scores must rise: one < two < three");
            haveStars = true;
        } else if (cmd == "boss") {
            haveBoss = true;
            Options o(src, line, 1,
                      {"hp", "interval", "throws", "stunhits", "stunlen", "a", "b", "attacks", "colours"});
            if (!o.plain().empty()) fail(line.number, "'boss' takes only key=value options");
            s[kColBossA] = static_cast<int32_t>(o.integer("a", 0, -1000000, 1000000));
            s[kColBossB] = static_cast<int32_t>(o.integer("b", 0, -1000000, 1000000));
            s[kColBossHp] = static_cast<int32_t>(o.integer("hp", 0, 1, 9999));
            if (!o.has("hp")) fail(line.number, "boss needs hp=");
            s[kColStunHits] = static_cast<int32_t>(o.integer("stunhits", 3, 1, 99));
            s[kColStunLen] = static_cast<int32_t>(o.integer("stunlen", 1, 0, 99));
            s[kColInterval] = static_cast<int32_t>(o.integer("interval", 3, 1, 99));
            s[kColThrows] = static_cast<int32_t>(o.integer("throws", 3, 0, 20));
            const std::string attacks = o.text("attacks", "");
            int total = 0, k = 0;
            if (!attacks.empty()) {
                for (const std::string& pair : split(attacks, ',')) {
                    const auto kw = split(pair, ':');
                    int64_t kind = 0, weight = 0;
                    if (kw.size() != 2 || !src.toInt(line, kw[0], 1, 6, &kind) ||
                        !src.toInt(line, kw[1], 1, 100, &weight)) {
                        fail(line.number, "attacks are kind:weight pairs, kind 1..6, weight 1..100");
                        continue;
                    }
                    // Pairs take two columns each from 26, so a fourth would land on column 32,
                    // the first boss colour. "1:60,3:40" puts 1, 60, 3 and 40 into columns 26 to
                    // 29.
                    if (k >= 3) {
                        fail(line.number, "a boss has at most three attack modes");
                        break;
                    }
                    s[kColAttacks + 2 * k] = static_cast<int32_t>(kind);
                    s[kColAttacks + 2 * k + 1] = static_cast<int32_t>(weight);
                    total += static_cast<int>(weight);
                    ++k;
                }
            }
            if (total > 100) fail(line.number, "attack weights add up to more than 100");
            const auto hurting = o.list("colours", 1, 6);
            if (hurting.empty()) fail(line.number, "boss needs colours= (the colours that hurt it)");
            if (hurting.size() > 4) fail(line.number, "a boss has at most four hurting colours");
            // Stopping at four keeps a fifth colour out of column 36, the monster target.
            for (size_t c = 0; c < hurting.size() && c < 4; ++c)
                s[kColBossColours + c] = static_cast<int32_t>(hurting[c]);
        } else if (cmd == "col") {
            exactly(2);
            const int32_t k = num(1, 0, kSettingsColumns - 1);
            // A raw write, so the last statement to touch a column wins. Columns 1 and 2 are
            // always overwritten after the loop, and 'col 3' does not change which target check
            // runs, since that follows mode.
            s[k] = num(2, INT32_MIN, INT32_MAX);
        } else if (cmd == "map") {
            exactly(0);
            haveMap = true;
            mapLine = line.number;
            size_t row = 0;
            // Moves the outer index, so map rows are not read again as statements. Every line up
            // to a lone unquoted 'end' counts as a map row; if li runs off the end of the lines,
            // that 'end' was missing.
            for (++li; li < lines.size(); ++li) {
                const Line& ml = lines[li];
                lastLine = ml.number;
                if (ml.words.size() == 1 && ml.words[0].value == "end" && !ml.words[0].quoted) break;
                if (row == 9) {
                    fail(ml.number, "a map has 9 rows; 'end' expected");
                    continue;
                }
                // Counted before the width check, so a malformed row still takes its place and the
                // rows after it keep their numbers.
                ++row;
                if (ml.words.size() != 9) {
                    fail(ml.number, "a map row has 9 cells, found " + std::to_string(ml.words.size()));
                    continue;
                }
                for (size_t col = 1; col <= 9; ++col) {
                    std::string why;
                    if (!parseCell(ml.words[col - 1].value, out->layers[row * kGrid + col], &why))
                        fail(ml.number, "column " + std::to_string(col) + ": " + why);
                }
            }
            if (li >= lines.size()) fail(lastLine, "map without 'end'");
            if (row != 9) fail(mapLine, "a map has 9 rows, found " + std::to_string(row));
        } else {
            fail(line.number, "unknown statement '" + cmd + "'");
        }
    }

    if (out->id == 0) fail(1, "no 'level' statement");
    if (mode == 0 && modeLine == 0) fail(lastLine, "no 'mode' statement");
    if (s[kColMoves] == 0) fail(lastLine, "no 'moves' statement");
    if (!haveStars) fail(lastLine, "no 'stars' statement");
    if (!haveMap) fail(lastLine, "no 'map'");
    // With 'colours 4' and no 'spawn', both columns end up as 5; with neither statement, both are
    // 6.
    if (colours == 0) colours = 5;
    if (spawn == 0) spawn = colours;
    s[kColColours] = colours + 1;  // the table holds the exclusive bound
    s[kColSpawn] = spawn + 1;

    // Cross-checks of the target against the board, so a level that cannot
    // be won never reaches the game.
    int iceCells = 0, stones = 0, monsterCells = 0, playable = 0;
    for (const auto& l : out->layers) {
        if (l[0] == 2) ++playable;
        // Only the lower ice layer counts toward the target (the upper one
        // breaks without reporting), so double ice is one target cell.
        iceCells += l[1] != 0;
        stones += l[2] == 1;
        monsterCells += l[2] == 4;
        // Only values 1 to 6 are treated as colours here. In a level with 4 colours a fixed 5 is
        // refused, while a 7 passes.
        if (l[3] > colours && l[3] <= 6) {
            fail(mapLine, "a fixed piece of colour " + std::to_string(l[3]) + " lies outside the level's " +
                              std::to_string(colours) + " colours");
            break;
        }
    }
    if (haveMap && playable == 0) fail(mapLine, "the map has no playable cell");
    // A wrong target is reported at its own statement; a missing one at the mode.
    const int at = modeLine ? modeLine : lastLine;
    auto lineOf = [&](const char* statement) {
        auto it = targetLine.find(statement);
        return it != targetLine.end() ? it->second : at;
    };
    // A target of 0 means none was given. Three 'i' cells and two 'I' cells make iceCells 5, so
    // 'ice 6' fails.
    if (mode == 1 && (s[kColIce] == 0 || s[kColIce] > iceCells))
        fail(lineOf("ice"), "ice target must be 1.." + std::to_string(iceCells) + " (the floor ice on the map)");
    if (mode == 2 && (s[kColStone] == 0 || s[kColStone] > stones))
        fail(lineOf("stones"), "stone target must be 1.." + std::to_string(stones) + " (the stones on the map)");
    if (mode == 3) {
        // Summed before the zeros are turned into -1 below, or unused colours would lower the
        // total.
        int total = 0;
        for (int c = 0; c < 6; ++c) {
            total += s[kColCollect + c];
            if (s[kColCollect + c] > 0 && c + 1 > colours)
                fail(lineOf("collect"), "collects colour " + std::to_string(c + 1) + " which the level does not deal");
        }
        if (total == 0) fail(at, "collect mode needs a 'collect' target");
        // A colour that asks for nothing is no target: the table marks it -1,
        // and only counters other than -1 get a target icon.
        for (int c = 0; c < 6; ++c)
            if (s[kColCollect + c] == 0) s[kColCollect + c] = -1;
    }
    if (mode == 4 && !haveBoss) fail(at, "boss mode needs a 'boss' statement");
    // Unused colour slots hold 0 and so pass this test.
    if (mode == 4)
        for (int c = 0; c < 4; ++c)
            if (s[kColBossColours + c] > colours) fail(at, "the boss is hurt by a colour the level does not deal");
    if (mode == 5 && (s[kColMonster] == 0 || monsterCells < 2))
        fail(s[kColMonster] == 0 ? at : mapLine,
             "monster mode needs 'monsters' and at least two monster cells (m), found " + std::to_string(monsterCells));

    // Fixed pieces must not already stand in a match: the first fill only
    // avoids matches among the pieces it deals itself.
    auto colourAt = [&](int r, int c) {
        const auto& l = out->layers[r * kGrid + c];
        return (l[3] >= 1 && l[3] <= 6) ? l[3] : 0;
    };
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            const int v = colourAt(r, c);
            if (!v) continue;
            // The bound c <= 7 keeps c + 2 within column 9. Every start is tested, so four equal
            // pieces from column 1 are reported at column 1 and again at column 2.
            if (c <= 7 && colourAt(r, c + 1) == v && colourAt(r, c + 2) == v)
                fail(mapLine, "fixed pieces in row " + std::to_string(r) + " from column " + std::to_string(c) +
                                  " already form a match");
            if (r <= 7 && colourAt(r + 1, c) == v && colourAt(r + 2, c) == v)
                fail(mapLine, "fixed pieces in column " + std::to_string(c) + " from row " + std::to_string(r) +
                                  " already form a match");
        }
    return ok;
}

void addLevelRows(const std::vector<LevelDef>& levels, DbsTable* map, DbsTable* settings) {
    // A width is set only where there is none, so levels can be appended to a table that already
    // has rows. Such a table needs at least 2 columns for the map and kSettingsColumns for the
    // settings, because the cells below are indexed directly.
    if (map->cols == 0) map->cols = 2;
    if (settings->cols == 0) settings->cols = kSettingsColumns;
    for (const LevelDef& level : levels) {
        auto& m = map->addRow();
        m[0].value = level.id;
        m[1].isString = true;
        m[1].text = level.mapString();
        auto& s = settings->addRow();
        for (int c = 0; c < kSettingsColumns; ++c) s[c].value = level.settings[c];
    }
}

}  // namespace contentc
