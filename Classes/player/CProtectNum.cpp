/*
 * Keeps counters in a list searched by tag, where SaveNum writes the plain value, the masked copy
 * and the check word together. GetNum compares them and repairs the plain value. changeNum reads
 * through GetNum, so a delta is added to the repaired value.
 */
#include "player/CProtectNum.h"

#include "engine/base/Log.h"

CProtectNum* CProtectNum::sharedProtectNum() {
    static CProtectNum* instance = new CProtectNum();
    return instance;
}

uint32_t CProtectNum::mask(int tag) {
    // The + 1 keeps tag 0 from multiplying to 0, which would leave the bare constant as its mask.
    uint32_t x = 0x9E3779B9u * static_cast<uint32_t>(tag + 1);
    return x ^ (x >> 15) ^ 0x5A3C96E1u;
}

uint32_t CProtectNum::checkWord(int tag, int value) {
    uint32_t x = static_cast<uint32_t>(value) * 0x85EBCA6Bu + static_cast<uint32_t>(tag);
    return (x ^ (x >> 13)) * 0xC2B2AE35u;
}

CProtectNum::Entry* CProtectNum::find(int tag) {
    for (Entry& e : m_entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

void CProtectNum::SaveNum(int tag, int value) {
    Entry* e = find(tag);
    if (!e) {
        m_entries.push_back(Entry{tag, 0, 0, 0});
        e = &m_entries.back();
    }
    e->value = value;
    e->guard = static_cast<uint32_t>(value) ^ mask(tag);
    e->check = checkWord(tag, value);
}

int CProtectNum::GetNum(int tag) {
    Entry* e = find(tag);
    if (!e) return 0;
    int guarded = static_cast<int>(e->guard ^ mask(tag));
    // The guarded copy replaces the plain one only if it matches its own check word; otherwise the
    // plain value is returned as it stands.
    if (e->value != guarded && checkWord(tag, guarded) == e->check) {
        eng::logLevel(eng::LogLevel::Warn, "CProtectNum: counter %d was changed from outside (%d), restored to %d", tag,
                      e->value, guarded);
        e->value = guarded;
    }
    return e->value;
}

void CProtectNum::changeNum(int tag, int delta) {
    // Summed in 64 bits so the limits see the true result: 5 with delta -8 gives -3, stored as 0.
    long long sum = static_cast<long long>(GetNum(tag)) + delta;
    if (sum < 0) sum = 0;
    if (sum > 0x7fffffff) sum = 0x7fffffff;
    SaveNum(tag, static_cast<int>(sum));
}

int* CProtectNum::plainCopyForTesting(int tag) {
    Entry* e = find(tag);
    // This points into m_entries, so saving a new tag or calling clearAll can invalidate it.
    return e ? &e->value : nullptr;
}
