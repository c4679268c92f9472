// contentc KIND -o OUTPUT SOURCE...   (levels: --map M --settings S SOURCE...)
// Compiles readable content sources into the game's binary formats. A bad
// source is reported as "file:line: reason" and nothing is written.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "Compilers.h"
#include "Dbs.h"
#include "Levels.h"
#include "Source.h"

using namespace contentc;

namespace {

const char* const kUsage =
    "usage: contentc KIND -o OUTPUT SOURCE...\n"
    "       contentc levels --map MAP.dbs --settings SETTINGS.dbs [--control GAMECONTROL.txt] SOURCE...\n"
    "       contentc picture -o OUTPUT.bin PICTURE.png|.jpg\n"
    "kinds: table uiform gamedata achieves i18n music scene actor teach links picture\n";

// Exit code 2 marks a wrong command line; a bad source or a failed read or write gives 1.
int usage() {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}

int help() {
    std::printf(
        "contentc: compiles the readable sources in content/ into the game's binary files.\n\n%s\n"
        "  -o OUTPUT          the file to write (written beside it and renamed, so a failed\n"
        "                     build leaves the last good file)\n"
        "  --map, --settings  the level map and level settings tables (kind levels)\n"
        "  --control FILE     the game-control source: its level count (col 4) must match\n"
        "                     the number of level sources, or contentc names the line to change\n"
        "  --key NAME         the list key of a links file (kind links)\n"
        "A bad source is reported as file:line: reason and nothing is written.\n"
        "Source syntax: tools/contentc/README.md.\n",
        kUsage);
    return 0;
}

// The line of the game-control source that holds the number of levels.
bool checkLevelCount(const std::string& control, size_t levels) {
    // Scans the control file as plain text rather than through Source, since one number is all
    // that is wanted from it.
    std::FILE* f = std::fopen(control.c_str(), "r");
    if (!f) {
        std::fprintf(stderr, "%s:0: cannot open the file\n", control.c_str());
        return false;
    }
    char line[512];
    int number = 0;
    bool found = false, ok = true;
    while (std::fgets(line, sizeof line, f)) {
        ++number;
        int col = 0;
        long value = 0;
        // Both numbers must be read for a match, so "col 4" without a value is passed over. The
        // blank that opens the format skips indentation, and a commented-out line fails on its #.
        if (std::sscanf(line, " col %d %ld", &col, &value) == 2 && col == 4) {
            found = true;
            if (value != static_cast<long>(levels)) {
                std::fprintf(stderr,
                             "%s:%d: the game-control table counts %ld levels but there are %zu level sources; "
                             "change this line to \"col 4 %zu\"\n",
                             control.c_str(), number, value, levels, levels);
                // Scanning goes on after a mismatch, so each further col 4 line that disagrees is
                // reported too.
                ok = false;
            }
        }
    }
    std::fclose(f);
    // A file without the line fails the check, because the count can't be confirmed.
    if (!found) {
        std::fprintf(stderr, "%s:0: no \"col 4\" line (the number of levels); add \"col 4 %zu\" to its row\n",
                     control.c_str(), levels);
        return false;
    }
    return ok;
}

// Prints the collected messages in the order they were reported and turns them into the exit code,
// 0 when there are none.
int report(const Diagnostics& diag) {
    for (const std::string& m : diag.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    return diag.failed() ? 1 : 0;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (!writeFile(path, bytes, &error)) {
        std::fprintf(stderr, "contentc: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string kind = argv[1];
    if (kind == "--help" || kind == "-h" || kind == "help") return help();
    std::string output, mapOut, settingsOut, linksKey, control;
    std::vector<std::string> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the word after an option and moves i past it, so the loop doesn't also read that
        // word as an input. It fails when the option is the last word.
        auto next = [&](std::string* into) {
            if (i + 1 >= argc) return false;
            *into = argv[++i];
            return true;
        };
        if (a == "-o") {
            if (!next(&output)) return usage();
        } else if (a == "--map") {
            if (!next(&mapOut)) return usage();
        } else if (a == "--settings") {
            if (!next(&settingsOut)) return usage();
        } else if (a == "--key") {
            if (!next(&linksKey)) return usage();
        } else if (a == "--control") {
            if (!next(&control)) return usage();
        } else if (a == "--help" || a == "-h") return help();
        else inputs.push_back(a);
    }
    if (inputs.empty()) return usage();

    // Declared before sources, because each Source holds a reference to it and locals are
    // destroyed in reverse order.
    Diagnostics diag;
    std::vector<std::unique_ptr<Source>> sources;
    // A picture is binary data, not lines of words, so its branch below reads the raw bytes
    // itself.
    if (kind != "picture") {
        for (const std::string& in : inputs) {
            auto src = Source::load(in, diag);
            // A file that can't be opened gives null and a message, and the loop goes on, so one
            // run names each such file.
            if (src) sources.push_back(std::move(src));
        }
        // Past this point each input has its Source, and since inputs isn't empty, sources[0]
        // below exists for the kinds that use it.
        if (diag.failed()) return report(diag);
    }

    if (kind == "levels") {
        // Levels produce two tables and so need two output paths; -o plays no part for this kind.
        if (mapOut.empty() || settingsOut.empty()) return usage();
        std::vector<LevelDef> levels;
        for (const auto& src : sources) {
            LevelDef def;
            if (compileLevel(*src, &def)) {
                for (const LevelDef& other : levels)
                    if (other.id == def.id) src->error(1, "level " + std::to_string(def.id) + " is defined twice");
                levels.push_back(def);
            }
        }
        if (diag.failed()) return report(diag);
        // Runs after the sources have compiled without errors, so the count covers every source
        // given. With 100 sources, a line "col 4 99" stops the run before either table is written.
        if (!control.empty() && !checkLevelCount(control, levels.size())) return 1;
        DbsTable map, settings;
        addLevelRows(levels, &map, &settings);
        // The settings table is written after the map table, and not at all if saving the map
        // fails.
        return save(mapOut, map.write()) && save(settingsOut, settings.write()) ? 0 : 1;
    }
    if (output.empty()) return usage();
    if (kind == "picture") {
        std::vector<uint8_t> bytes, out;
        if (!readFile(inputs[0], &bytes)) {
            std::fprintf(stderr, "%s:0: cannot open the file\n", inputs[0].c_str());
            return 1;
        }
        std::string why;
        if (!packPicture(bytes, &out, &why)) {
            std::fprintf(stderr, "%s:0: %s\n", inputs[0].c_str(), why.c_str());
            return 1;
        }
        return save(output, out) ? 0 : 1;
    }
    if (sources.size() != 1 && kind != "table") {
        std::fprintf(stderr, "contentc: '%s' takes exactly one source\n", kind.c_str());
        return 2;
    }
    std::vector<uint8_t> bytes;
    bool ok = false;
    const Source& src = *sources[0];
    if (kind == "table") {
        DbsTable table;
        ok = compileTable(src, &table);
        // Serialized even when compileTable fails; the check after this chain then drops the
        // bytes.
        bytes = table.write();
    } else if (kind == "uiform") ok = compileUiForms(src, &bytes);
    else if (kind == "gamedata") ok = compileGameData(src, &bytes);
    else if (kind == "achieves") ok = compileAchievements(src, &bytes);
    else if (kind == "i18n") ok = compileStrings(src, &bytes);
    else if (kind == "music") ok = compileSoundTable(src, &bytes);
    else if (kind == "scene") ok = compileSceneIndex(src, &bytes);
    else if (kind == "actor") ok = compileActor(src, &bytes);
    else if (kind == "teach") ok = compileTeachSteps(src, &bytes);
    else if (kind == "links") {
        // Checked here because links is the one kind that passes a key to its compiler.
        if (linksKey.empty()) return usage();
        ok = compileLinks(src, linksKey, &bytes);
    } else return usage();
    // Both are tested because a compiler may carry on after a reported error, as Options does with
    // fallbacks. The messages are printed and the exit code is 1 in either case, leaving the
    // output file untouched.
    if (!ok || diag.failed()) return report(diag) ? 1 : 1;
    return save(output, bytes) ? 0 : 1;
}
