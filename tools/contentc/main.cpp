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

int usage() {
    std::fprintf(stderr,
                 "usage: contentc KIND -o OUTPUT SOURCE...\n"
                 "       contentc levels --map MAP.dbs --settings SETTINGS.dbs SOURCE...\n"
                 "       contentc picture -o OUTPUT.bin PICTURE.png|.jpg\n"
                 "kinds: table uiform gamedata achieves i18n music scene actor teach links picture\n");
    return 2;
}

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
    std::string output, mapOut, settingsOut, linksKey;
    std::vector<std::string> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](std::string* into) {
            if (i + 1 >= argc) return false;
            *into = argv[++i];
            return true;
        };
        if (a == "-o") { if (!next(&output)) return usage(); }
        else if (a == "--map") { if (!next(&mapOut)) return usage(); }
        else if (a == "--settings") { if (!next(&settingsOut)) return usage(); }
        else if (a == "--key") { if (!next(&linksKey)) return usage(); }
        else inputs.push_back(a);
    }
    if (inputs.empty()) return usage();

    Diagnostics diag;
    std::vector<std::unique_ptr<Source>> sources;
    if (kind != "picture") {
        for (const std::string& in : inputs) {
            auto src = Source::load(in, diag);
            if (src) sources.push_back(std::move(src));
        }
        if (diag.failed()) return report(diag);
    }

    if (kind == "levels") {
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
        DbsTable map, settings;
        addLevelRows(levels, &map, &settings);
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
        if (linksKey.empty()) return usage();
        ok = compileLinks(src, linksKey, &bytes);
    } else return usage();
    if (!ok || diag.failed()) return report(diag) ? 1 : 1;
    return save(output, bytes) ? 0 : 1;
}
