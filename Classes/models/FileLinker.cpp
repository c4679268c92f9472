/*
 * Builds a list of file paths out of a parsed property list and hands them out by number; either
 * way of loading drops the earlier list first, so old and new entries never mix.
 */
#include "models/FileLinker.h"

#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"

namespace KITE_GAME_LIB {

bool FileLinker::initWithFile(const std::string& path) {
    const eng::Value root = eng::PropertyList::load(path);
    if (root.getType() != eng::Value::Type::MAP) {
        eng::logLevel(eng::LogLevel::Warn, "links %s: not a dictionary; no files linked", path.c_str());
        files.clear();
        return false;
    }
    return initWithDictionary(root.asValueMap(), path);
}

bool FileLinker::initWithDictionary(const eng::ValueMap& dict, const std::string& nameForLog) {
    files.clear();
    auto it = dict.find(key);
    if (it == dict.end() || it->second.getType() != eng::Value::Type::VECTOR) {
        eng::logLevel(eng::LogLevel::Warn, "links %s: no \"%s\" array", nameForLog.c_str(), key.c_str());
        return false;
    }
    bool ok = true;
    // Counts array entries, skipped ones too, for the log. The list itself closes the gaps: if
    // entry 1 of three is bad, entry 2 becomes getFile(1), and the result is false though two
    // files are linked.
    int index = 0;
    for (const eng::Value& entry : it->second.asValueVector()) {
        const eng::ValueMap& e = entry.asValueMap();
        auto file = e.find("file");
        if (file == e.end() || file->second.getType() != eng::Value::Type::STRING || file->second.asString().empty()) {
            eng::logLevel(eng::LogLevel::Warn, "links %s: entry %d has no \"file\"; skipped", nameForLog.c_str(),
                          index);
            ok = false;
        } else {
            files.push_back(file->second.asString());
        }
        ++index;
    }
    return ok;
}

const std::string& FileLinker::getFile(int i) const {
    // Static so that the returned reference outlives the call.
    static const std::string empty;
    return i >= 0 && i < getStepCount() ? files[i] : empty;
}

}  // namespace KITE_GAME_LIB
