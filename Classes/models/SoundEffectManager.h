// The numbered sound effects of "Scene/music.bin" and the two switches the
// player sets on the pause and settings pages. Effect i is the file
// "sounds/" + the i-th name of the table.
#pragma once

#include <string>
#include <vector>

namespace KITE_GAME_LIB {

class DataInputStreamEx;

class SoundEffectManager {
public:
    static SoundEffectManager* getInstance();
    static void destoryInstance();
    virtual ~SoundEffectManager();

    // Reads the table; a missing or damaged file leaves no (or fewer) effects.
    void load(const std::string& file);
    bool read(DataInputStreamEx& in);

    int getStepCount() const { return effectCount; }
    // "sounds/<name>" of effect i; empty outside the table.
    const std::string& getEffectName(int i) const;

    short effectCount = 0;
    std::vector<std::string> effectNames;
    bool musicClosed = false;
    bool soundClosed = false;
    std::string currentMusic;

protected:
    SoundEffectManager();
};

}  // namespace KITE_GAME_LIB
