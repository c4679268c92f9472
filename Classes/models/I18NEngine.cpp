/*
 * Loads numbered texts from a binary file and returns them by position, dropping the old table
 * even when the new file is missing and keeping the texts read before a break.
 */
#include "models/I18NEngine.h"

#include "engine/base/Log.h"
#include "models/DataInputStreamEx.h"

namespace KITE_GAME_LIB {

namespace {
I18NEngine* g_instance = nullptr;
}

I18NEngine* I18NEngine::getInstance() {
    if (!g_instance) g_instance = new I18NEngine();
    return g_instance;
}

void I18NEngine::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void I18NEngine::load(const std::string& fileName) {
    DataInputStreamEx in(fileName.c_str());
    if (in.getSize() == 0) {
        eng::logLevel(eng::LogLevel::Warn, "string table %s: file missing or empty", fileName.c_str());
        texts.clear();
        return;
    }
    read(in);
    in.close();
}

bool I18NEngine::read(DataInputStreamEx& in) {
    texts.clear();
    // The cast undoes the sign extension of readByte: 0xC8 reads as -56 and becomes 200.
    const int count = static_cast<uint8_t>(in.readByte());
    // A lacking byte also reads as 0, so only the overrun flag tells an empty stream from a table
    // of no texts.
    if (in.isOverrun()) {
        eng::logLevel(eng::LogLevel::Warn, "string table %s: no count byte", in.getFileName().c_str());
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::string s = in.readUTF();
        if (in.isOverrun()) {
            eng::logLevel(eng::LogLevel::Warn, "string table %s: text %d is cut off; %d of %d read",
                          in.getFileName().c_str(), i, i, count);
            return false;
        }
        texts.push_back(std::move(s));
    }
    in.warnIfBytesLeft("string table");
    return true;
}

const std::string& I18NEngine::getStr(int id) const {
    // Static, because the caller gets a reference; one to a stored text holds until the next load.
    static const std::string empty;
    if (id < 0 || id >= getCount()) {
        eng::logLevel(eng::LogLevel::Warn, "string table: no text %d (%d texts)", id, getCount());
        return empty;
    }
    return texts[id];
}

}  // namespace KITE_GAME_LIB
