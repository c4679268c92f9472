#include "player/CUserDataCenter.h"

#include <cstdlib>

#include "player/CTools.h"

CUserDataCenter* CUserDataCenter::sharedUserDataCenter() {
    static CUserDataCenter* instance = new CUserDataCenter();
    return instance;
}

namespace {
// Decimal parsing where anything that is not a number reads as 0.
int parseInt(const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (v > 0x7fffffffL) return 0x7fffffff;
    if (v < -0x7fffffffL - 1) return -0x7fffffff - 1;
    return static_cast<int>(v);
}
}  // namespace

int CUserDataCenter::getIntData(int tag) {
    auto it = m_ints.find(tag);
    if (it != m_ints.end()) return it->second;
    int v = parseInt(CTools::loadDataByKey(tag));
    m_ints[tag] = v;
    return v;
}

void CUserDataCenter::saveData(int tag, int value) {
    m_ints[tag] = value;
    CTools::saveDataByKeyValue(tag, value);
}

void CUserDataCenter::changeData(int tag, int delta, bool persist) {
    int v = getIntData(tag) + delta;
    m_ints[tag] = v;
    if (persist) CTools::saveDataByKeyValue(tag, v);
}

std::string CUserDataCenter::getStringData(int tag) {
    auto it = m_texts.find(tag);
    if (it != m_texts.end()) return it->second;
    std::string v = CTools::loadDataByKey(tag);
    m_texts[tag] = v;
    return v;
}

void CUserDataCenter::saveData(int tag, const std::string& value) {
    m_texts[tag] = value;
    CTools::saveDataByKeyValue(tag, value);
}

void CUserDataCenter::clearCache() {
    m_ints.clear();
    m_texts.clear();
}
