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

    // Lives (UD_LIFE) and gems (UD_DIAMOND) never read below 0: a damaged
    // or negative stored value reads as 0 (and is logged when first read).
    int getIntData(int tag);
    void saveData(int tag, int value);
    void changeData(int tag, int delta, bool persist);

    // False when the store holds a text under the tag that is not a whole
    // number (which getIntData reads as 0); an absent key is a number.
    bool holdsNumber(int tag);

    // A number and a text under one tag are one value: writing either
    // drops the other's cached copy.
    std::string getStringData(int tag);
    void saveData(int tag, const std::string& value);

    // Drops both caches so the next read goes to the store (tests, and a
    // store that was replaced underneath).
    void clearCache();

private:
    int guarded(int tag, int value);

    std::map<int, int> m_ints;
    std::map<int, std::string> m_texts;
};
