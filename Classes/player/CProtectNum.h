// Process-wide store of the in-level counters (score, moves, targets...).
// Every value is held twice: the plain copy that is read, and a guarded copy
// (masked, with a check word). A plain copy that no longer agrees with its
// guarded copy was changed behind the store's back (a memory editor, a stray
// write) and is put back from the guarded copy when it is next read.
#pragma once

#include <cstdint>
#include <vector>

#include "player/eNumTag.h"

class CProtectNum {
public:
    static CProtectNum* sharedProtectNum();

    void SaveNum(int tag, int value);
    int GetNum(int tag);
    // Adds delta; a negative result is stored as 0.
    void changeNum(int tag, int delta);

    // Forgets every counter (tests and a fresh process only).
    void clearAll() { m_entries.clear(); }
    // Test access to the plain copy, to simulate it being changed from outside.
    int* plainCopyForTesting(int tag);

private:
    struct Entry {
        int tag;
        int value;       // plain copy
        uint32_t guard;  // value ^ mask(tag)
        uint32_t check;  // a second, differently mixed form of the same value
    };
    static uint32_t mask(int tag);
    static uint32_t checkWord(int tag, int value);
    Entry* find(int tag);

    std::vector<Entry> m_entries;
};
