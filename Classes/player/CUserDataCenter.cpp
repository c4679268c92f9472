/*
 * Caches player data by tag in two maps, one for numbers and one for texts, in front of the
 * encoded store that CTools reads and writes. A first read loads and caches the value; later reads
 * stay in memory. Saving one form erases the other form's cached copy, so the next read of that
 * form comes from the store.
 */
#include "player/CUserDataCenter.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "player/CTools.h"

CUserDataCenter* CUserDataCenter::sharedUserDataCenter() {
    static CUserDataCenter* instance = new CUserDataCenter();
    return instance;
}

namespace {
// Decimal parsing where anything that is not a number reads as 0.
int parseInt(const std::string& text) {
    char* end = nullptr;
    // Only the leading number counts: "12abc" reads as 12, while "abc" leaves end at the start and
    // reads as 0.
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (v > 0x7fffffffL) return 0x7fffffff;
    if (v < -0x7fffffffL - 1) return -0x7fffffff - 1;
    return static_cast<int>(v);
}

// Counts a player sees and spends: a damaged store (or a stray negative
// write) must not show or spend below nothing.
bool isGuardedCount(int tag) { return tag == UD_LIFE || tag == UD_DIAMOND; }

int clampToInt(long long v) {
    if (v > 0x7fffffffLL) return 0x7fffffff;
    if (v < -0x7fffffffLL - 1) return -0x7fffffff - 1;
    return static_cast<int>(v);
}
}  // namespace

int CUserDataCenter::guarded(int tag, int value) {
    if (value >= 0 || !isGuardedCount(tag)) return value;
    eng::logLevel(eng::LogLevel::Warn, "user data %d holds %d; it reads as 0", tag, value);
    // Only the cached copy is set to 0, so the warning is not repeated on the next read; the store
    // is not written here.
    m_ints[tag] = 0;
    return 0;
}

int CUserDataCenter::getIntData(int tag) {
    auto it = m_ints.find(tag);
    if (it != m_ints.end()) return guarded(tag, it->second);
    int v = parseInt(CTools::loadDataByKey(tag));
    m_ints[tag] = v;
    return guarded(tag, v);
}

bool CUserDataCenter::holdsNumber(int tag) {
    const std::string text = CTools::loadDataByKey(tag);
    if (text.empty()) return true;
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    // Stricter than parseInt: the whole text must be used up, so "12abc" is no number here.
    return end != text.c_str() && *end == '\0';
}

void CUserDataCenter::saveData(int tag, int value) {
    m_texts.erase(tag);
    m_ints[tag] = value;
    CTools::saveDataByKeyValue(tag, value);
}

void CUserDataCenter::changeData(int tag, int delta, bool persist) {
    // Starts from getIntData, so a life count held as -3 counts as 0 and a delta of 2 gives 2.
    int v = clampToInt(static_cast<long long>(getIntData(tag)) + delta);
    m_ints[tag] = v;
    // Without persist only the number cache changes: the store and any cached text keep the old
    // value, and clearCache loses the change.
    if (persist) {
        m_texts.erase(tag);
        CTools::saveDataByKeyValue(tag, v);
    }
}

std::string CUserDataCenter::getStringData(int tag) {
    auto it = m_texts.find(tag);
    if (it != m_texts.end()) return it->second;
    std::string v = CTools::loadDataByKey(tag);
    m_texts[tag] = v;
    return v;
}

void CUserDataCenter::saveData(int tag, const std::string& value) {
    m_ints.erase(tag);
    m_texts[tag] = value;
    CTools::saveDataByKeyValue(tag, value);
}

void CUserDataCenter::clearCache() {
    m_ints.clear();
    m_texts.clear();
}
