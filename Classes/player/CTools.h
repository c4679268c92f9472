// Low-level helpers shared by the whole game: the key naming and encoding of
// the player data, random numbers on the engine's random source, splitting
// of texts, the piece colour table and digit grouping.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Types.h"

class CTools {
public:
    // The settings-store key of a tag: "Pomel" followed by the tag in decimal.
    static std::string keyForTag(int key);

    // Store the (encoded) decimal text or text under the tag's key and flush.
    static void saveDataByKeyValue(int key, int value);
    static void saveDataByKeyValue(int key, const std::string& value);
    // The decoded text stored under the tag's key; empty when absent.
    static std::string loadDataByKey(int key);

    // Base-64 layout over our own alphabet; see the .cpp for why it is fixed.
    static std::string pomelSaveData(const unsigned char* bytes, size_t length);
    static std::string pomelSaveData(const std::string& text) {
        return pomelSaveData(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    static std::string pomelParseData(const std::string& text);
    static const char* encodingAlphabet();

    // Local wall-clock time into CDataCenter::nowTime (year from 1900, month 0-11).
    static void GetNowTime();
    // lastLoginTime = nowTime.
    static void SetLastTime();
    // Tag 11 only: lastLoginTime as "%d|%d|%d|%d|%d|%d".
    static void saveTimeToXML(int tag);
    // Tag 11 only: 1 and lastLoginTime filled when six fields were read, else 0.
    static int getTimeFromXML(int tag);

    static void parseStringWithComma(const std::string& text, std::vector<std::string>& out);   // "|"
    static void parseStringWithDouhao(const std::string& text, std::vector<std::string>& out);  // ","
    static void parseStringWithMaohao(const std::string& text, std::vector<std::string>& out);  // ":"
    static void parseStringWithFenhao(const std::string& text, std::vector<std::string>& out);  // ";"
    static void splitString(const std::string& text, char delimiter, std::vector<std::string>& out);

    // a + (31-bit random mod (b - a)); b == a is refused (logged) and gives a.
    static int RandNum(int a, int b);
    // Fisher-Yates over the engine's random source: swap v[i] with v[i + r mod (n - i)].
    static void randomVec(std::vector<int>& v);

    static eng::Color4F getColor4F(int kind);
    static eng::Color3B getColor3B(int kind);

    // Groups the digits by three from the right with ":" (1234567 -> 1:234:567).
    // The char* form rewrites in place; capacity is the size of the buffer
    // including its terminator; a text that would not fit is left unchanged.
    static void changeNum(char* digits, size_t capacity);
    static std::string changeNum(const std::string& digits);
};
