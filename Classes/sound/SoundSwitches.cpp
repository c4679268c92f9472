/*
 * Reads both sound switches through one replaceable lookup; any value but 0 means off.
 */
#include "sound/SoundSwitches.h"

#if __has_include("player/CUserDataCenter.h")
#include "player/CUserDataCenter.h"
#define KITE_HAS_USER_DATA 1
#endif

namespace KITE_GAME_LIB {

namespace {
// Written as a number because the header with the named keys may be absent from a build.
constexpr int kMusicOffTag = 18;  // UD_MUSIC_OFF
constexpr int kSoundOffTag = 19;  // UD_SOUND_OFF

// A local static is built on first use, so it exists even for calls during static initialisation.
std::function<int(int)>& reader() {
    static std::function<int(int)> r;
    return r;
}

int readSwitch(int tag) {
    if (reader()) return reader()(tag);
#ifdef KITE_HAS_USER_DATA
    return CUserDataCenter::sharedUserDataCenter()->getIntData(static_cast<eUserDataTag>(tag));
#else
    (void)tag;
    // Without player data both switches read as not off.
    return 0;
#endif
}
}  // namespace

bool isMusicSwitchedOff() { return readSwitch(kMusicOffTag) != 0; }
bool isSoundSwitchedOff() { return readSwitch(kSoundOffTag) != 0; }
void setSoundSwitchReader(std::function<int(int)> r) { reader() = std::move(r); }

}  // namespace KITE_GAME_LIB
