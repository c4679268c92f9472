/*
 * Turns the argument list into a HostOptions, and supplies the help text, the fallback data folder
 * and the content pack test. Parsing walks the arguments once from left to right and stops at the
 * first one it refuses, leaving the message for main to print above the usage text. The two folder
 * helpers serve a later stage: Host::init calls them once SDL and the drawing target are up, and
 * the scenario mode uses the pack test too. The code here reads the environment and the file
 * system but creates nothing.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "bridge/DesktopBridge.h"
#include "engine/base/Clock.h"

namespace {

constexpr double kMaxTime = 4102444800.0;  // 2100-01-01 00:00:00 UTC

// The whole text must be one decimal number: "12x" stops at the x and is refused, and so is
// "0x10". Leading blanks and a sign pass, so callers check the range themselves. On failure out
// keeps its old value.
bool parseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    // strtol reports overflow only through errno and never clears it, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Same contract as parseLong, for fractions and exponents. "nan" and "inf" get through, so a
// caller that needs a finite number has to test for it.
bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error) {
    // Starts from the defaults, so nothing survives from an earlier parse. After a failure out
    // holds whatever was read before the refused argument.
    out = HostOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, whatever it looks
        // like: "--data --headless" names a folder "--headless" and leaves headless off. The
        // reference a still names the option afterwards.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--audio") {
            out.audio = true;
        } else if (a == "--no-cache") {
            out.noCache = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            // 0 is accepted and ends the run before its first frame. A negative count is refused
            // because -1 in the field means no limit.
            if (!parseLong(v, n) || n < 0) {
                error = "--frames needs a whole number of at least 0, not \"" + v + "\"";
                return false;
            }
            out.frames = n;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
            if (out.screenshot.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
        } else if (a == "--assets") {
            // An empty value is let through here and for --data, since Host::init reads it as not
            // given and uses the default.
            if (!value(out.assets)) return false;
        } else if (a == "--data") {
            if (!value(out.data)) return false;
        } else if (a == "--seed") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseLong(v, n) || n < 0 || n > long(UINT32_MAX)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            // 0 is a valid seed, so a separate flag tells it from no seed at all.
            out.hasSeed = true;
            out.seed = uint32_t(n);
        } else if (a == "--time") {
            // The calendar form is tried first, then plain seconds, and the range applies to both.
            // The finite test can't be left to the range: NaN compares false with both limits and
            // would pass.
            if (!value(v)) return false;
            // strtod reads "nan", "inf" and 1e400 too; the clock needs a
            // moment the calendar can show.
            if ((!eng::Clock::parseLocalTime(v, out.time) && (!parseDouble(v, out.time) || !std::isfinite(out.time))) ||
                out.time < 0 || out.time > kMaxTime) {
                error =
                    "--time needs seconds since 1970 (0 to 4102444800, the year 2100) or a local "
                    "\"YYYY-MM-DD HH:MM:SS\", not \"" +
                    v + "\"";
                return false;
            }
            out.hasTime = true;
        } else if (a == "--level") {
            long n = 0;
            if (!value(v)) return false;
            // Starts at 1 because a level of 0 means the option was not given. Whether the level
            // can be opened is only found out in Host::init.
            if (!parseLong(v, n) || n < 1 || n > 9999) {
                error = "--level needs a level number from 1 to 9999, not \"" + v + "\"";
                return false;
            }
            out.level = int(n);
        } else if (a == "--renderer") {
            if (!value(out.renderer)) return false;
            // Host::init compares the name with "gles" alone, so a misspelt one would otherwise
            // fall back to the SDL renderer without a word.
            if (out.renderer != "sdl" && out.renderer != "gles") {
                error = "--renderer is sdl or gles, not \"" + out.renderer + "\"";
                return false;
            }
        } else if (a == "--extra-data") {
            if (!value(out.extraData)) return false;
            if (out.extraData.empty()) {
                error = "--extra-data needs a file name";
                return false;
            }
        } else if (a == "--video") {
            if (!value(out.video)) return false;
            // Parsed into a throwaway object just to refuse a bad mode early, with the usage text
            // and exit code 2. Host::init parses the text again into the shared settings.
            bridge::DesktopSettings check;
            if (!bridge::parseVideoMode(out.video, check, error)) return false;
        } else {
            // Also reached by a stray word that no option took as its value.
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

// Lists more than parseHostOptions accepts: main removes --verbose, and the scenario options are
// read by runScenarioIfRequested beforehand. Limits and defaults are written out by hand, so
// change them here as well.
std::string hostUsage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless         run without any display (offscreen drawing, 1/60 s per frame)\n"
           "  --frames N         stop after N frames\n"
           "  --audio            play sound when headless too (a window always does)\n"
           "  --no-cache         draw everything every frame (no cached board pictures)\n"
           "  --screenshot FILE  write the last frame as PNG (720 x 1280 when headless)\n"
           "  --assets DIR       content pack to run (default: the pack the build made)\n"
           "  --data DIR         writable folder for settings and saves\n"
           "                     (default: $XDG_DATA_HOME/tilegame or ~/.local/share/tilegame)\n"
           "  --seed N           seed of the random source\n"
           "  --time WHEN        headless clock start: seconds since 1970, or local time\n"
           "                     \"YYYY-MM-DD HH:MM:SS\" (default: now)\n"
           "  --level N          start straight into level N (as its start button would)\n"
           "  --renderer NAME    sdl (default) or gles: the device's GL ES 2 renderer\n"
           "  --extra-data FILE  the text the activity hands over as extra data (promotion)\n"
           "  --video MODE       how the activity answers rewarded videos: answer=SECONDS\n"
           "                     (default answer=2) or never (the wait times out)\n"
           "  --verbose          also print the debug lines ([D] ...)\n"
           "  --help             this text\n"
           "Scenarios and the play bot (headless; see docs/scenario.md):\n"
           "  --script FILE      run a scenario script (- reads standard input)\n"
           "  --bot LEVELS       let the bot play levels, e.g. 1-15 or 3,5,9\n"
           "  --runs K           bot runs per level, each with its own seed\n"
           "  --jobs N           bot processes run side by side\n"
           "  --plot FILE        draw the bot's table as a PNG chart\n"
           "Window: the mouse is the finger; Escape or Backspace is the back key.\n";
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// "/tilegame" at the root. Only the path is built, and Host::init creates the folder.
std::string defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/tilegame";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tilegame";
    return "tilegame-data";
}

// Goes from the folder inwards so that problem names the first thing wrong; on success problem is
// left alone.
bool checkContentPack(const std::string& dir, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) {
        problem = "no content pack at " + dir + ": the folder does not exist";
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        problem = "no content pack at " + dir + ": it is a file, not a folder";
        return false;
    }
    // Without level tables nothing can be played: not a pack (any other
    // missing file is damage the game works around and logs).
    const std::filesystem::path tables = std::filesystem::path(dir) / "dbs";
    bool anyTable = false;
    // A missing dbs folder skips the loop and ends in the same message as an empty one. One name
    // ending in .dbs is enough, and its contents are not read.
    if (std::filesystem::is_directory(tables, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(tables, ec))
            if (entry.path().extension() == ".dbs") {
                anyTable = true;
                break;
            }
    }
    if (!anyTable) {
        problem = "no content pack at " + dir + ": the level tables (dbs/*.dbs) are missing";
        return false;
    }
    return true;
}
