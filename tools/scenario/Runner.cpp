/*
 * Runs a script against one game, line by line, and stops at the first command that fails. The
 * constructor fills a table that maps each command name to its argument limits, usage text, launch
 * flag and handler; run parses the lines and execute looks them up, checks them and calls the
 * handler. The game is launched by the first command that needs it, which leaves room before that
 * for commands that must come earlier. Handlers write through print, which also keeps the last
 * line for a later expect to compare.
 */
#include "Runner.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "Play.h"
#include "engine/platform/UserDefault.h"

namespace scenario {

namespace {

struct NamedTag {
    const char* name;
    int value;
};

// The keys of the persistent player data, by their names in the game.
const NamedTag kUserDataTags[] = {
    {"UD_INITIALISED", 0},
    {"UD_FREE_REVIVE", 1},
    {"UD_MAX_LEVEL", 10},
    {"UD_LOGIN_REWARD_TIME", 11},
    {"UD_CONTINUE_DAY", 13},
    {"UD_DIAMOND", 15},
    {"UD_MUSIC_OFF", 18},
    {"UD_SOUND_OFF", 19},
    {"UD_TOTAL_STARS", 21},
    {"UD_DAZHAO_LEVEL", 22},
    {"UD_COMMENT_SHOWN", 35},
    {"UD_MAP_LEVEL", 36},
    {"UD_LIFE_SECONDS", 37},
    {"UD_COLD_SECONDS", 38},
    {"UD_COLD_ACTIVE", 39},
    {"UD_LOGIN_REWARD_READY", 40},
    {"UD_LAST_YEAR", 41},
    {"UD_LAST_MONTH", 42},
    {"UD_LAST_DAY", 43},
    {"UD_LAST_HOUR", 44},
    {"UD_LAST_MINUTE", 45},
    {"UD_LAST_SECOND", 46},
    {"UD_STAR_REWARD_ID", 47},
    {"UD_TASK_PROGRESS_BASE", 48},
    {"UD_TASK_1", 57},
    {"UD_TASK_2", 58},
    {"UD_TASK_3", 59},
    {"UD_MAP_GIFT", 60},
    {"UD_TEACH_STEP", 61},
    {"UD_START_IMAGE_VERSION", 62},
    {"UD_REVIVE_COUNT", 63},
    {"UD_TURNTABLE_LEFT", 64},
    {"UD_ADS_SEEN", 65},
    {"UD_TOOL_BASE", 100},
    {"UD_LIFE", 200},
    {"UD_BEST_SCORE_BASE", 1000},
    {"UD_TEACH_PENDING_BASE", 2000},
};

// A drag moves the finger in this many steps, one frame each.
constexpr int kDragSteps = 10;

// Tags whose value is a text, not a number.
bool isTextTag(int tag) { return tag == 11; }

// Pairs names and values by position. The names end with a null pointer, and the loop stops at the
// shorter of the two lists, so surplus values are dropped and the names are not read past their
// end. Values 1200 and 15 under "score" and "moves" give "score=1200 moves=15".
std::string joinInts(const char* const* names, const std::vector<int>& values) {
    std::string line;
    for (size_t i = 0; i < values.size() && names[i]; ++i) {
        if (i) line += ' ';
        line += names[i];
        line += '=';
        line += std::to_string(values[i]);
    }
    return line;
}

}  // namespace

// Accepts a plain number, a name from the table, or a name with an offset, which reaches the
// entries that follow a base: UD_BEST_SCORE_BASE+12 is 1000 + 12 = 1012, and UD_TASK_1+2 is 59,
// the same tag as UD_TASK_3. A plain number is not checked against the table, so tags without a
// name can be used too.
bool Runner::parseUserDataTag(const std::string& text, int& tag) {
    if (parseInt(text, 0, 1000000, tag)) return true;
    // Without a '+', find gives npos and the substr below takes the whole text as the name.
    const size_t plus = text.find('+');
    const std::string name = text.substr(0, plus);
    int offset = 0;
    // A bad offset fails the whole tag instead of falling back to the bare name.
    if (plus != std::string::npos && !parseInt(text.substr(plus + 1), 0, 100000, offset)) return false;
    for (const NamedTag& t : kUserDataTags) {
        if (name == t.name) {
            tag = t.value + offset;
            return true;
        }
    }
    return false;
}

// Each entry holds the least and the greatest number of arguments (-1 for no upper limit), the
// usage text, whether the game must be launched first, and the handler. The handlers capture this
// and work through the two references, so the Runner must stay at its address and the game and the
// stream must outlive it. The form "return (why = ...), false" sets the reason and returns false
// in one statement.
Runner::Runner(GameDriver& game, std::ostream& out) : m_game(game), m_out(out) {
    // The launch flag must stay false here: execute would otherwise launch the game before the
    // handler runs, and the check for a launched game would refuse every seed.
    m_commands["seed"] = {1, 1, "seed N", false, [this](const Command& c, std::string& why) {
                              long long n = 0;
                              // The upper limit is the largest 32-bit unsigned value, which a
                              // plain int cannot hold; the cast below loses nothing after this
                              // range check.
                              if (!parseInt(c.args[0], 0, 4294967295LL, n))
                                  return (why = "seed needs a number from 0 to 4294967295"), false;
                              if (m_game.launched())
                                  return (why = "seed must come before any level or page command"), false;
                              m_game.seed(static_cast<uint32_t>(n));
                              return true;
                          }};
    // One argument moves the clock by an amount, two set it to a date and time.
    m_commands["clock"] = {1, 2, "clock YYYY-MM-DD HH:MM:SS | clock +SECONDS | clock -SECONDS", false,
                           [this](const Command& c, std::string& why) {
                               if (c.args.size() == 1) {
                                   long long by = 0;
                                   const std::string& a = c.args[0];
                                   // The sign is required, so "clock 60" is refused while "clock
                                   // +60" moves on by a minute. The limit is 36500 days of 86400
                                   // seconds either way, which is more than an int holds.
                                   if ((a[0] != '+' && a[0] != '-') || !parseInt(a, -3153600000LL, 3153600000LL, by))
                                       return (why = "clock needs YYYY-MM-DD HH:MM:SS, +SECONDS or -SECONDS"), false;
                                   return m_game.moveClock(static_cast<double>(by), why);
                               }
                               double t = 0;
                               if (!parseLocalDateTime(c.args[0], c.args[1], t))
                                   return (why = "clock needs YYYY-MM-DD HH:MM:SS"), false;
                               m_game.setClock(t);
                               return true;
                           }};
    m_commands["background"] = {0, 0, "background", true,
                                [this](const Command&, std::string& why) { return m_game.background(why); }};
    m_commands["foreground"] = {0, 0, "foreground", true,
                                [this](const Command&, std::string& why) { return m_game.foreground(why); }};
    // The pairs are applied one at a time from left to right. When the third is malformed, the
    // first two have already been set by the time the command fails.
    m_commands["control"] = {1, -1, "control COL=VALUE ...", false, [this](const Command& c, std::string& why) {
                                 for (const std::string& a : c.args) {
                                     const size_t eq = a.find('=');
                                     int col = 0, value = 0;
                                     if (eq == std::string::npos || !parseInt(a.substr(0, eq), 0, 4095, col) ||
                                         !parseInt(a.substr(eq + 1), INT32_MIN, INT32_MAX, value))
                                         return (why = "control needs COL=VALUE, got \"" + a + "\""), false;
                                     if (!m_game.setControl(col, value, why)) return false;
                                 }
                                 return true;
                             }};
    // With one argument the value is printed, with two it is stored and nothing is printed, so a
    // following expect still sees the earlier line.
    m_commands["userdata"] = {
        1, 2, "userdata TAG [VALUE]", true, [this](const Command& c, std::string& why) {
            int tag = 0;
            if (!parseUserDataTag(c.args[0], tag)) return (why = "unknown user-data tag \"" + c.args[0] + "\""), false;
            if (c.args.size() == 2) {
                int v = 0;
                // The type stored depends on the text: "5" goes in as a number, "abc" as a text. A
                // text tag skips the number test, so even digits are stored there as text.
                if (!isTextTag(tag) && parseInt(c.args[1], INT32_MIN, INT32_MAX, v)) m_game.setUserData(tag, v);
                else m_game.setUserData(tag, c.args[1]);
                return true;
            }
            // The line repeats the tag as the script wrote it: "userdata UD_LIFE" prints
            // "UD_LIFE=..." and "userdata 200" prints "200=...", although both read the same
            // entry. An expect has to use the same spelling.
            print(c.args[0] + "=" +
                  (isTextTag(tag) ? m_game.userDataText(tag) : std::to_string(m_game.userDataInt(tag))));
            return true;
        }};
    m_commands["level"] = {1, 1, "level N", true, [this](const Command& c, std::string& why) {
                               int level = 0;
                               if (!parseInt(c.args[0], 1, 9999, level))
                                   return (why = "level needs a level number"), false;
                               return m_game.startLevel(level, why);
                           }};
    // All the arguments except the map are checked here; the map text is handed on as it is, and
    // startCustomLevel reports on it.
    m_commands["custom-level"] = {
        4, 4, "custom-level N MODE SETTINGS MAP", true, [this](const Command& c, std::string& why) {
            int level = 0, mode = 0;
            if (!parseInt(c.args[0], 1, 9999, level)) return (why = "custom-level needs a level number"), false;
            if (!parseInt(c.args[1], 1, 5, mode)) return (why = "custom-level needs a mode from 1 to 5"), false;
            std::vector<int> settings;
            // The list parser writes its own reason, which is kept apart so that "settings: " can
            // be put in front of it.
            std::string itemWhy;
            if (!parseIntList(c.args[2], settings, itemWhy)) return (why = "settings: " + itemWhy), false;
            if (settings.size() != 37)
                return (why = "settings need 37 values (columns 0 to 36), got " + std::to_string(settings.size())),
                       false;
            return m_game.startCustomLevel(level, mode, settings, c.args[3], why);
        }};
    m_commands["ready"] = {0, 0, "ready", true,
                           [this](const Command&, std::string& why) { return waitReady(m_game, why); }};
    // Only the range is checked here, not whether the two cells are neighbours; a pair the game
    // does not accept fails in swapCells after 120 frames. Success means that the turn has taken
    // up the swap, not that the board is at rest, so a script normally goes on with settle.
    m_commands["swap"] = {4, 4, "swap R1 C1 R2 C2", true, [this](const Command& c, std::string& why) {
                              int p[4];
                              for (int i = 0; i < 4; ++i)
                                  if (!parseInt(c.args[i], 0, 10, p[i]))
                                      return (why = "swap needs rows and columns from 0 to 10"), false;
                              return swapCells(m_game, p[0], p[1], p[2], p[3], why);
                          }};
    // Down and up are sent with no frame stepped between or after them. A script that wants to see
    // the effect has to run frames or settle next.
    m_commands["tap"] = {2, 2, "tap X Y", true, [this](const Command& c, std::string& why) {
                             int x = 0, y = 0;
                             if (!parseInt(c.args[0], -10000, 10000, x) || !parseInt(c.args[1], -10000, 10000, y))
                                 return (why = "tap needs a design point X Y"), false;
                             const eng::Vec2 p{float(x), float(y)};
                             m_game.touchDown(p);
                             m_game.touchUp(p);
                             return true;
                         }};
    // The block's centre is looked up before any touch is sent, so a block that cannot be found
    // fails without touching the screen.
    m_commands["press"] = {1, 1, "press BLOCK", true, [this](const Command& c, std::string& why) {
                               int block = 0;
                               if (!parseInt(c.args[0], 0, 10000, block))
                                   return (why = "press needs a block number"), false;
                               eng::Vec2 p;
                               if (!m_game.blockCentre(block, p, why)) return false;
                               m_game.touchDown(p);
                               m_game.touchUp(p);
                               return true;
                           }};
    m_commands["back"] = {0, 0, "back", true, [this](const Command&, std::string&) {
                              m_game.back();
                              return true;
                          }};
    // Zero is allowed and does nothing. The upper limit is about 46 hours of game time at 60
    // frames per second.
    m_commands["frames"] = {1, 1, "frames N", true, [this](const Command& c, std::string& why) {
                                int n = 0;
                                if (!parseInt(c.args[0], 0, 10000000, n))
                                    return (why = "frames needs a count from 0"), false;
                                for (int i = 0; i < n; ++i) m_game.stepFrame();
                                return true;
                            }};
    m_commands["settle"] = {0, 0, "settle", true, [this](const Command&, std::string& why) {
                                // Asked first because settleBoard waits for a level to become
                                // idle: with none being played and no result page, it would step
                                // through a minute of frames before giving up.
                                if (!needLevel(why)) return false;
                                return settleBoard(m_game, why);
                            }};
    m_commands["board"] = {0, 0, "board", true, [this](const Command&, std::string& why) {
                               BoardSnapshot b;
                               if (!m_game.board(b)) return (why = "no level is being played"), false;
                               for (const std::string& line : formatBoard(b)) print(line);
                               return true;
                           }};
    m_commands["counters"] = {0, 0, "counters", true, [this](const Command&, std::string&) {
                                  // The order must match that of the values from counters(), since
                                  // nothing else ties a name to its number. The bot relies on the
                                  // same order when it reads index 1 as the moves left.
                                  static const char* const names[] = {"score", "moves",   "combo",  "ice",  "stone",
                                                                      "c1",    "c2",      "c3",     "c4",   "c5",
                                                                      "c6",    "monster", "energy", nullptr};
                                  print(joinInts(names, m_game.counters()));
                                  return true;
                              }};
    m_commands["state"] = {
        0, 0, "state", true, [this](const Command&, std::string& why) {
            if (!needLevel(why)) return false;
            const PlayState s = m_game.state();
            const TeachState t = m_game.teach();
            // Room for the worst case: 57 characters of fixed text, seven ints of up to 11
            // characters and two flags make 136, plus the closing null.
            char buf[192];
            std::snprintf(
                buf, sizeof buf, "phase=%d pending=%d gate=%d end=%d bonus=%d rage=%d toolmode=%d teach=%d/%d", s.phase,
                s.pending, s.gate ? 1 : 0, s.endState, s.bonusState, s.rage ? 1 : 0, s.toolMode, t.level, t.step);
            print(buf);
            return true;
        }};
    m_commands["pages"] = {0, 0, "pages", true, [this](const Command&, std::string&) {
                               // Read once: the tag belongs to the game as a whole, so each page's
                               // line ends with the same number.
                               const int tag = m_game.pageTag();
                               for (const PageInfo& p : m_game.pages())
                                   print(p.className + " " + std::to_string(p.form) + " " + std::to_string(tag));
                               return true;
                           }};
    m_commands["screenshot"] = {1, 1, "screenshot FILE", true, [this](const Command& c, std::string& why) {
                                    return m_game.screenshot(c.args[0], why);
                                }};
    // A count of 0 makes no move but still waits for the level to be ready, then reports how it
    // stands.
    m_commands["bot"] = {1, 1, "bot MOVES", true, [this](const Command& c, std::string& why) {
                             int n = 0;
                             if (!parseInt(c.args[0], 0, 100000, n)) return (why = "bot needs a move count"), false;
                             BotOutcome outcome;
                             std::vector<std::string> log;
                             const bool ok = botPlay(m_game, n, outcome, why, &log);
                             // Printed before the result is checked, so that the moves leading up
                             // to a failure can be seen.
                             for (const std::string& line : log) print(line);
                             if (!ok) return false;
                             // A level that has ended without a win is lost. "playing" covers both
                             // a bot that used up its moves and one that stopped early with the
                             // level still open.
                             const char* result = outcome.won ? "won" : outcome.ended ? "lost" : "playing";
                             print("bot moves=" + std::to_string(outcome.moves) + " result=" + result);
                             return true;
                         }};
    m_commands["bridge"] = {0, 0, "bridge", false, [this](const Command&, std::string&) {
                                // One print for each request, so a following expect can compare
                                // only the last of them.
                                for (const std::string& line : m_game.takeBridgeRequests()) print(line);
                                return true;
                            }};
    m_commands["video-answer"] = {0, 0, "video-answer", true,
                                  [this](const Command&, std::string& why) { return m_game.answerVideo(why); }};
    m_commands["map"] = {0, 0, "map", true, [this](const Command&, std::string& why) {
                             std::string line;
                             if (!m_game.mapLine(line, why)) return false;
                             print(line);
                             return true;
                         }};
    // Unlike level, which starts the level directly, this touches the place where the level is
    // shown, and fails without a touch when levelOnScreen gives no point.
    m_commands["tap-level"] = {1, 1, "tap-level N", true, [this](const Command& c, std::string& why) {
                                   int level = 0;
                                   if (!parseInt(c.args[0], 1, 9999, level))
                                       return (why = "tap-level needs a level number"), false;
                                   eng::Vec2 p;
                                   if (!m_game.levelOnScreen(level, p, why)) return false;
                                   m_game.touchDown(p);
                                   m_game.touchUp(p);
                                   return true;
                               }};
    // Dragging from 0 0 to 100 0 moves the finger to 10, 20 and so on up to 100, with a frame
    // after each move so that the game sees a motion and not one jump.
    m_commands["drag"] = {4, 4, "drag X1 Y1 X2 Y2", true, [this](const Command& c, std::string& why) {
                              int v[4];
                              for (int i = 0; i < 4; ++i)
                                  if (!parseInt(c.args[i], -10000, 10000, v[i]))
                                      return (why = "drag needs two design points X1 Y1 X2 Y2"), false;
                              const eng::Vec2 from{float(v[0]), float(v[1])}, to{float(v[2]), float(v[3])};
                              m_game.touchDown(from);
                              for (int step = 1; step <= kDragSteps; ++step) {
                                  // The cast matters: whole-number division would give 0 for every
                                  // step but the last. At the last step the factor is 1, so the
                                  // finger is already at the end point when it lifts.
                                  m_game.touchMove(from + (to - from) * (float(step) / kDragSteps));
                                  m_game.stepFrame();
                              }
                              m_game.touchUp(to);
                              return true;
                          }};
    // The text is compared whole, through c.rest, so the number of words is not limited and an
    // empty text may be expected. Only the last printed line counts: after a command that prints
    // several, such as board, the earlier ones cannot be checked.
    m_commands["expect"] = {0, -1, "expect TEXT", false, [this](const Command& c, std::string& why) {
                                // Kept apart from the comparison because the remembered line
                                // starts out empty, and expecting an empty text would otherwise
                                // pass before anything was printed.
                                if (!m_printedAny)
                                    return (why = "expected \"" + c.rest + "\", but nothing was printed yet"), false;
                                if (m_lastLine != c.rest)
                                    return (why = "expected \"" + c.rest + "\", got \"" + m_lastLine + "\""), false;
                                return true;
                            }};
}

std::vector<std::string> Runner::commandNames() const {
    std::vector<std::string> names;
    for (const auto& kv : m_commands) names.push_back(kv.first);
    return names;
}

void Runner::print(const std::string& line) {
    m_out << line << '\n';
    // Flushed line by line, so that what was printed is not lost in a buffer if the process dies
    // in a later command.
    m_out.flush();
    m_lastLine = line;
    m_printedAny = true;
}

bool Runner::needLevel(std::string& reason) {
    if (m_game.state().level) return true;
    reason = "no level is being played";
    return false;
}

// The checks run from cheap to costly: name, argument count, launch, handler. A misspelt command
// or a wrong count therefore fails without launching the game.
bool Runner::execute(const Command& command, std::string& reason) {
    const auto it = m_commands.find(command.name);
    if (it == m_commands.end()) {
        reason = "unknown command \"" + command.name + "\"";
        return false;
    }
    const Entry& e = it->second;
    const int n = static_cast<int>(command.args.size());
    // A negative maxArgs means no upper limit, as for control and expect.
    if (n < e.minArgs || (e.maxArgs >= 0 && n > e.maxArgs)) {
        reason = std::string("usage: ") + e.usage;
        return false;
    }
    // Called before each command that needs the game, not just the first, so launch has to accept
    // a game that is already running.
    if (e.needsGame && !m_game.launch(reason)) return false;
    return e.run(command, reason);
}

// On false, failure holds the line, counted from 1, and the reason. Lines from which parseLine
// gets no command are skipped but still counted, so the number matches the script as written.
bool Runner::run(std::istream& script, Failure& failure) {
    std::string text;
    int line = 0;
    // A save that fails does not stop the script (the game carries on with
    // what it has in memory), but the run must not end as a success.
    const int failedSavesBefore = eng::UserDefault::failedFlushes();
    int firstFailedSaveLine = 0;
    std::string saveFailure;
    auto noteFailedSaves = [&](int at) {
        if (firstFailedSaveLine == 0 && eng::UserDefault::failedFlushes() != failedSavesBefore) {
            firstFailedSaveLine = at;
            saveFailure = eng::UserDefault::lastFlushFailure();
        }
    };
    while (std::getline(script, text)) {
        ++line;
        Command command;
        if (!parseLine(text, line, command)) continue;
        std::string reason;
        const bool ok = execute(command, reason);
        // Checked after each command, since this is the only moment at which a failed save can be
        // tied to its line. When the command itself fails too, its own reason is the one reported.
        noteFailedSaves(line);
        if (!ok) {
            failure.line = line;
            failure.reason = reason;
            return false;
        }
    }
    // Reached only when every command has succeeded; the line reported is then the one where
    // saving first failed, not the last line of the script.
    if (firstFailedSaveLine != 0) {
        failure.line = firstFailedSaveLine;
        failure.reason = "settings could not be saved: " + saveFailure;
        return false;
    }
    return true;
}

}  // namespace scenario
