// The sound and music switches of the pause and settings pages: blocks 2/3
// (sound on, press to turn off / sound off) and 4/5 (music on / off), with
// their captions on blocks 10 and 11. The stored flags are UD_SOUND_OFF and
// UD_MUSIC_OFF; the sound effect manager holds the live state.
#pragma once

#include <string>

namespace KITE_GAME_LIB {

class UIPage;

namespace SoundSwitchButtons {

constexpr int kSoundOn = 2, kSoundOff = 3, kMusicOn = 4, kMusicOff = 5;
constexpr int kSoundCaption = 10, kMusicCaption = 11;

// Pictures, captions and which of each pair is active.
void show(UIPage* page);
// Handles a release on one of the four switch blocks; `pageMusic` is the tune
// the page's screen plays when the music comes back on. False for any
// other block.
bool press(UIPage* page, int block, const std::string& pageMusic);

}  // namespace SoundSwitchButtons
}  // namespace KITE_GAME_LIB
