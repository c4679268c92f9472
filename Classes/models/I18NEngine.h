// The string table of "res/i18n.bin": up to 255 UTF-8 texts, numbered from 0.
#pragma once

#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class DataInputStreamEx;

class I18NEngine {
public:
    static I18NEngine* getInstance();
    static void destoryInstance();

    void load(const std::string& fileName);
    bool read(DataInputStreamEx& in);

    int getCount() const { return static_cast<int>(texts.size()); }
    // The empty text (and a log line) for an id outside the table.
    const std::string& getStr(int id) const;

private:
    I18NEngine() = default;
    std::vector<std::string> texts;
};

}  // namespace KITE_GAME_LIB
