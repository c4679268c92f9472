/*
 * Encodes and stores player data, keeps the login time, splits texts, draws random numbers and
 * formats digits and colours. A saved value is turned into text, encoded by pomelSaveData and
 * written under its tag's key; loading runs the same path backwards through pomelParseData. The
 * login time travels that path too: GetNowTime fills nowTime, SetLastTime copies it to
 * lastLoginTime, and saveTimeToXML writes that, so they must run in this order to save the current
 * time.
 */
#include "player/CTools.h"

#include <cstdio>
#include <cstring>

#include "board/CDataCenter.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/UserDefault.h"

namespace {

// The alphabet is part of the stored data's format: changing it makes every
// saved value of an installed game unreadable. It is a permutation of the
// usual base-64 characters so that the decoder's "letter, digit, + or /"
// rule still finds the end of the data.
const char kAlphabet[] = "Jo15ZFl/qzY4d3MNn6kWcOamPXUDAve9bQLrxSsi8hfEw0T2CVtBgRp+KH7GyujI";

// Reverse lookup built from kAlphabet on the first call. Characters outside the alphabet, '='
// included, keep -1, which is how the decoder finds the end of the data.
int alphabetIndex(unsigned char c) {
    static int table[256];
    static bool ready = false;
    if (!ready) {
        for (int& t : table) t = -1;
        for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
        ready = true;
    }
    return table[c];
}

}  // namespace

std::string CTools::keyForTag(int key) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d", "Pomel", key);
    return buf;
}

const char* CTools::encodingAlphabet() { return kAlphabet; }

void CTools::saveDataByKeyValue(int key, int value) {
    char buf[16];
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
    std::snprintf(buf, sizeof buf, "%d", value);
    saveDataByKeyValue(key, std::string(buf));
}

void CTools::saveDataByKeyValue(int key, const std::string& value) {
    eng::UserDefault* ud = eng::UserDefault::getInstance();
    ud->setStringForKey(keyForTag(key), pomelSaveData(value));
    ud->flush();
}

std::string CTools::loadDataByKey(int key) {
    std::string stored = eng::UserDefault::getInstance()->getStringForKey(keyForTag(key), "");
    return pomelParseData(stored);
}

std::string CTools::pomelSaveData(const unsigned char* bytes, size_t length) {
    std::string out;
    // Three bytes become four characters and a started group counts in full: 4 bytes give (4 + 2)
    // / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // Joins three bytes into 24 bits and cuts them into four 6-bit indexes. Bytes 0x41 0x42
        // 0x43 give the indexes 16, 20, 9 and 3.
        uint32_t g = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(g >> 18) & 63];
        out += kAlphabet[(g >> 12) & 63];
        out += kAlphabet[(g >> 6) & 63];
        out += kAlphabet[g & 63];
    }
    size_t rest = length - i;
    // One leftover byte fills two characters and two leftover bytes fill three, with '=' making up
    // the group of four. With no leftover there is no padding.
    if (rest == 1) {
        uint32_t g = uint32_t(bytes[i]) << 16;
        out += kAlphabet[(g >> 18) & 63];
        out += kAlphabet[(g >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t g = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out += kAlphabet[(g >> 18) & 63];
        out += kAlphabet[(g >> 12) & 63];
        out += kAlphabet[(g >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string CTools::pomelParseData(const std::string& text) {
    std::string out;
    uint32_t acc = 0;
    int count = 0;
    for (unsigned char c : text) {
        int v = alphabetIndex(c);
        if (v < 0) break;  // "=" or anything outside the alphabet ends the data
        acc = (acc << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>((acc >> 16) & 0xFF);
            out += static_cast<char>((acc >> 8) & 0xFF);
            out += static_cast<char>(acc & 0xFF);
            acc = 0;
            count = 0;
        }
    }
    // A partial group of k characters carries k - 1 bytes.
    if (count >= 2) {
        // Moves the partial group to the top of the 24 bits, as if it were full. Two characters
        // hold 12 bits, are shifted by 12 and yield one byte. A single leftover character holds
        // only 6 bits and is dropped.
        acc <<= 6 * (4 - count);
        out += static_cast<char>((acc >> 16) & 0xFF);
        if (count >= 3) out += static_cast<char>((acc >> 8) & 0xFF);
    }
    return out;
}

void CTools::GetNowTime() {
    auto t = eng::Clock::getInstance()->localTime();
    int* now = CDataCenter::sharedDataCenter()->nowTime;
    // The fields follow the struct tm convention: the year 2024 becomes 124 and January becomes 0.
    // Code that compares or saves these arrays must keep to it.
    now[0] = t.year - 1900;
    now[1] = t.month - 1;
    now[2] = t.day;
    now[3] = t.hour;
    now[4] = t.minute;
    now[5] = t.second;
}

void CTools::SetLastTime() {
    CDataCenter* dc = CDataCenter::sharedDataCenter();
    for (int i = 0; i < 6; ++i) dc->lastLoginTime[i] = dc->nowTime[i];
}

void CTools::saveTimeToXML(int tag) {
    if (tag != 11) return;
    const int* t = CDataCenter::sharedDataCenter()->lastLoginTime;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d|%d|%d|%d|%d|%d", t[0], t[1], t[2], t[3], t[4], t[5]);
    saveDataByKeyValue(tag, std::string(buf));
}

int CTools::getTimeFromXML(int tag) {
    if (tag != 11) return 0;
    std::vector<std::string> parts;
    parseStringWithComma(loadDataByKey(tag), parts);
    // Checked before the first write, so a missing or short record leaves lastLoginTime as it was.
    if (parts.size() < 6) return 0;
    int* t = CDataCenter::sharedDataCenter()->lastLoginTime;
    for (int i = 0; i < 6; ++i) t[i] = std::atoi(parts[i].c_str());
    return 1;
}

void CTools::splitString(const std::string& text, char delimiter, std::vector<std::string>& out) {
    size_t start = 0;
    // Parts are appended to out, which is not cleared first. An empty text adds nothing, "a||b"
    // adds an empty middle part, and "a|b|" adds just a and b because the loop ends after the last
    // delimiter.
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void CTools::parseStringWithComma(const std::string& text, std::vector<std::string>& out) {
    // The separator is '|', not a comma; getTimeFromXML depends on this to undo the format written
    // by saveTimeToXML.
    splitString(text, '|', out);
}
void CTools::parseStringWithDouhao(const std::string& text, std::vector<std::string>& out) {
    splitString(text, ',', out);
}
void CTools::parseStringWithMaohao(const std::string& text, std::vector<std::string>& out) {
    splitString(text, ':', out);
}
void CTools::parseStringWithFenhao(const std::string& text, std::vector<std::string>& out) {
    splitString(text, ';', out);
}

int CTools::RandNum(int a, int b) {
    if (a == b) {
        eng::logLevel(eng::LogLevel::Warn, "CTools::RandNum(%d, %d): empty range", a, b);
        return a;
    }
    int r = eng::Random::getInstance()->nextInt(0, 0x7fffffff);
    // Taken in 64 bits because b - a can overflow an int. For RandNum(3, 8) the span is 5, so r =
    // 12 gives 3 + 2 = 5, and 8 itself is never returned.
    long long span = static_cast<long long>(b) - a;
    return static_cast<int>(a + r % span);  // C++ remainder takes the dividend's sign: never negative here
}

void CTools::randomVec(std::vector<int>& v) {
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i) {
        // k runs from 0 to n - i - 1, so position i takes one of the elements not yet placed,
        // itself included. An empty vector never enters the loop, so there is no remainder by
        // zero.
        int k = eng::Random::getInstance()->nextInt(0, 0x7fffffff) % (n - i);
        if (k != 0) std::swap(v[i], v[i + k]);
    }
}

eng::Color4F CTools::getColor4F(int kind) {
    switch (kind) {
        case 1: return {1.0f, 0.62f, 0.11f, 1.0f};
        case 2: return {0.11f, 1.0f, 0.11f, 1.0f};
        case 3: return {1.0f, 0.11f, 0.11f, 1.0f};
        case 4: return {1.0f, 1.0f, 0.11f, 1.0f};
        case 5: return {0.11f, 0.63f, 0.84f, 1.0f};
        case 6: return {0.9f, 0.11f, 1.0f, 1.0f};
        default: return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

eng::Color3B CTools::getColor3B(int kind) {
    eng::Color4F c = getColor4F(kind);
    // The casts cut off the fraction: 0.62 * 255 = 158.1 becomes 158.
    return {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255)};
}

std::string CTools::changeNum(const std::string& digits) {
    const size_t n = digits.size();
    if (n <= 3) return digits;
    std::string out;
    out.reserve(n + n / 3);
    for (size_t i = 0; i < n; ++i) {
        // A separator goes where the characters left are a multiple of three. The i > 0 test keeps
        // "123456" from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += ':';
        out += digits[i];
    }
    return out;
}

void CTools::changeNum(char* digits, size_t capacity) {
    if (!digits) return;
    std::string grouped = changeNum(std::string(digits));
    // The + 1 counts the terminator: seven digits grow to nine characters and need a capacity of
    // 10.
    if (grouped.size() + 1 > capacity) return;
    std::memcpy(digits, grouped.c_str(), grouped.size() + 1);
}
