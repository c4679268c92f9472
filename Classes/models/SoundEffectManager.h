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

    // --- playing (SoundEffectManagerPlayback.cpp) ------------------------
    // Preloads effect i in the audio engine.
    void stepNext(int i);
    // Plays unless effects are off; the engine's effect id, or 0.
    int playSoundEffect(const std::string& name, bool loop);
    // Effect `index` of the table; -1 (nothing played) outside it.
    int playSoundEffect(int index, bool loop);
    void pauseAllSoundEffects();
    void resumeAllSoundEffects();
    void stopAllSoundEffects();
    void pauseBackGroundMusic();
    void resumeBackgroundMusic();
    void setMusicClosed(bool closed);
    void stopBackgroundMusic();
    void playBackGroundMusic(const std::string& name);

    short effectCount = 0;
    std::vector<std::string> effectNames;
    bool musicClosed = false;
    bool soundClosed = false;
    std::string currentMusic;

protected:
    SoundEffectManager();
};

}  // namespace KITE_GAME_LIB
