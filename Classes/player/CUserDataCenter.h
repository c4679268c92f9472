// The only way the game reads and writes the persistent player data: a cache
// in front of the engine's settings store, one encoded key per tag. Every
// write goes through to the store and flushes it at once.
#pragma once

#include <map>
#include <string>

#include "player/eUserDataTag.h"

class CUserDataCenter {
public:
    static CUserDataCenter* sharedUserDataCenter();

    int getIntData(int tag);
    void saveData(int tag, int value);
    void changeData(int tag, int delta, bool persist);

    std::string getStringData(int tag);
    void saveData(int tag, const std::string& value);

    // Drops both caches so the next read goes to the store (tests, and a
    // store that was replaced underneath).
    void clearCache();

private:
    std::map<int, int> m_ints;
    std::map<int, std::string> m_texts;
};
