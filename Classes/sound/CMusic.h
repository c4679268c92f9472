// What game code calls to make noise by file name: background music by name
// and effects with a per-frame guard, so an effect asked for by twenty pieces
// bursting in one frame is heard once. Names in game code end in ".mp3"; the
// pack ships the same names as ".ogg".
#pragma once

#include <string>
#include <vector>

class CMusic {
public:
    struct sEffectInfo {
        std::string name;     // after the ".mp3" → ".ogg" substitution
        bool played = false;  // already played in the current frame
    };

    // Made on first use, never freed.
    static CMusic* getTarget();

    void PlayMusic(const char* name, bool loop);
    void PlayEffect(const char* name, bool once);
    // The per-frame guard: whether the effect may play now.
    bool pushEffect(const std::string& name);
    // Called once at the start of every frame of a level.
    void resetPlayVec();

    // The first ".mp3" replaced by ".ogg"; other names unchanged.
    static std::string toOgg(const std::string& name);

    const char* lastMusicName() const { return lastMusic; }
    const std::vector<sEffectInfo>& effectList() const { return effects; }

private:
    CMusic() = default;

    char lastMusic[52] = {0};  // names longer than 51 characters are cut
    std::vector<sEffectInfo> effects;
};
