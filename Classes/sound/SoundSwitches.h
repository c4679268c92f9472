// The player's stored sound switches, read where the sound code needs them.
#pragma once

#include <functional>

namespace KITE_GAME_LIB {

// UD_MUSIC_OFF != 0 / UD_SOUND_OFF != 0 in the player data.
bool isMusicSwitchedOff();
bool isSoundSwitchedOff();

// Tests replace the store lookup; pass an empty function to restore it.
void setSoundSwitchReader(std::function<int(int tag)> reader);

}  // namespace KITE_GAME_LIB
