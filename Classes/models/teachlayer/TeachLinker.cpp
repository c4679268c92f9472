/*
 * Loads the tutorial steps from a property list into four parallel vectors and saves how far the
 * player has come. initWithFile checks the file's root and hands its map to initWithDictionary,
 * which fills the vectors. Loading does not touch the current index: it moves through
 * setCurrentIndex and stepNext in memory, and is stored only when stepEnd is called.
 */
#include "models/teachlayer/TeachLinker.h"

#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"
#include "player/CUserDataCenter.h"

namespace KITE_GAME_LIB {

namespace {
TeachLinker* g_instance = nullptr;

// Returns the fallback only when the key is absent; a value that is present is converted with
// asInt.
int intOr(const eng::ValueMap& m, const char* key, int fallback) {
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second.asInt();
}
}  // namespace

TeachLinker* TeachLinker::getInstance() {
    if (!g_instance) g_instance = new TeachLinker();
    return g_instance;
}

void TeachLinker::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

bool TeachLinker::initWithFile(const std::string& path) {
    const eng::Value root = eng::PropertyList::load(path);
    if (root.getType() != eng::Value::Type::MAP) {
        eng::logLevel(eng::LogLevel::Error, "Teachs: file not found (%s)", path.c_str());
        // All four lists are emptied together, because the getters check an index against the size
        // of infos alone.
        infos.clear();
        positions.clear();
        buttonStates.clear();
        testPicIds.clear();
        return false;
    }
    return initWithDictionary(root.asValueMap(), path);
}

bool TeachLinker::initWithDictionary(const eng::ValueMap& dict, const std::string& nameForLog) {
    infos.clear();
    positions.clear();
    buttonStates.clear();
    testPicIds.clear();
    auto it = dict.find("touchlayer");
    if (it == dict.end() || it->second.getType() != eng::Value::Type::VECTOR) {
        eng::logLevel(eng::LogLevel::Error, "Teachs: %s has no \"touchlayer\" array", nameForLog.c_str());
        return false;
    }
    for (const eng::Value& entry : it->second.asValueVector()) {
        // Entries are kept even when incomplete, so that the step numbering
        // of the tutorials stays aligned with the list.
        const eng::ValueMap& e = entry.asValueMap();
        auto file = e.find("file");
        infos.push_back(file == e.end() ? std::string() : file->second.asString());
        positions.push_back(intOr(e, "position", 0));
        // The default -1 matches what buttonstate returns outside the list, so callers see a
        // missing key and a missing step alike.
        buttonStates.push_back(intOr(e, "buttonstate", -1));
        testPicIds.push_back(intOr(e, "testpicid", 0));
    }
    return true;
}

const std::string& TeachLinker::getInfo(int i) const {
    static const std::string empty;
    return i >= 0 && i < getCount() ? infos[i] : empty;
}

int TeachLinker::getPos(int i) const { return i >= 0 && i < getCount() ? positions[i] : 0; }
int TeachLinker::buttonstate(int i) const { return i >= 0 && i < getCount() ? buttonStates[i] : -1; }
int TeachLinker::getTestPicId(int i) const { return i >= 0 && i < getCount() ? testPicIds[i] : 0; }

void TeachLinker::stepEnd() {
    // An installed saver replaces the write to the player data; it does not run in addition to it.
    if (indexSaver) indexSaver(current);
    else CUserDataCenter::sharedUserDataCenter()->saveData(UD_TEACH_STEP, current);
}

}  // namespace KITE_GAME_LIB
