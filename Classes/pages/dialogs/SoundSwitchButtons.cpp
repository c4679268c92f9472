/*
 * Draws the sound and music pairs and turns a release on one of them into a live change, a stored
 * flag and new captions. Opening a page calls show, which picks the open half of each pair from
 * the current state; press then swaps the halves. The name of the paused tune sits in one string
 * shared by the whole process, so a press on one page affects what a later press on another page
 * does.
 */
#include "pages/dialogs/SoundSwitchButtons.h"

#include "engine/audio/AudioEngine.h"
#include "models/SoundEffectManager.h"
#include "pages/dialogs/DialogLook.h"
#include "play/PlayServices.h"
#include "sound/CMusic.h"
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {
namespace SoundSwitchButtons {

namespace {
const eng::Color3B kCaptionColour(120, 40, 80);

// The tune the music switch paused: switching the music back on somewhere
// else (off on the map, on again in a level) must not resume it there.
std::string& heldMusic() {
    static std::string held;
    return held;
}

void captions(UIPage* page) {
    SoundEffectManager* sound = SoundEffectManager::getInstance();
    // Music is read from the stored flag and sound from the manager's live state, so press calls
    // this after both have been updated.
    const bool musicOn = PlayServices::user(UD_MUSIC_OFF) == 0;
    DialogLook::caption(page, kSoundCaption, sound->soundClosed ? "Sound: off" : "Sound: on", 32, kCaptionColour);
    DialogLook::caption(page, kMusicCaption, musicOn ? "Music: on" : "Music: off", 32, kCaptionColour);
}
}  // namespace

void show(UIPage* page) {
    DialogLook::picture(page, kSoundOn, "img/sound_on.png", 1.f);
    DialogLook::picture(page, kSoundOff, "img/sound_off.png", 1.f);
    DialogLook::picture(page, kMusicOn, "img/music_on.png", 1.f);
    DialogLook::picture(page, kMusicOff, "img/music_off.png", 1.f);
    const bool soundOff = SoundEffectManager::getInstance()->soundClosed;
    // One bool drives both halves, so a pair cannot show on and off together.
    page->setIsFunctionOpen(kSoundOn, !soundOff);
    page->setIsFunctionOpen(kSoundOff, soundOff);
    const bool musicOff = PlayServices::user(UD_MUSIC_OFF) != 0;
    page->setIsFunctionOpen(kMusicOn, !musicOff);
    page->setIsFunctionOpen(kMusicOff, musicOff);
    captions(page);
}

// A block's name tells the state it shows, not the one it leads to: releasing kSoundOn turns the
// sound off.
bool press(UIPage* page, int block, const std::string& pageMusic) {
    SoundEffectManager* sound = SoundEffectManager::getInstance();
    switch (block) {
        case kSoundOn:
            page->setIsFunctionOpen(kSoundOn, false);
            page->setIsFunctionOpen(kSoundOff, true);
            sound->pauseAllSoundEffects();
            PlayServices::saveUser(UD_SOUND_OFF, 1);
            break;
        case kSoundOff:
            page->setIsFunctionOpen(kSoundOff, false);
            page->setIsFunctionOpen(kSoundOn, true);
            sound->resumeAllSoundEffects();
            PlayServices::saveUser(UD_SOUND_OFF, 0);
            break;
        case kMusicOn:
            page->setIsFunctionOpen(kMusicOn, false);
            page->setIsFunctionOpen(kMusicOff, true);
            if (!sound->musicClosed) sound->pauseBackGroundMusic();
            // The name is noted even when the music was already closed and nothing had to be
            // paused.
            heldMusic() = CMusic::getTarget()->lastMusicName();
            PlayServices::saveUser(UD_MUSIC_OFF, 1);
            break;
        case kMusicOff:
            page->setIsFunctionOpen(kMusicOff, false);
            page->setIsFunctionOpen(kMusicOn, true);
            PlayServices::saveUser(UD_MUSIC_OFF, 0);
            // Switched off and on again on the map, the names match and the tune resumes. Switched
            // off on the map and on in a level with another tune, they differ and the level's tune
            // is started.
            if (!sound->musicClosed && heldMusic() == pageMusic) {
                sound->resumeBackgroundMusic();
            } else {
                // Held closed since launch, or what was paused is another
                // screen's tune: this screen's music starts afresh.
                sound->musicClosed = false;
                CMusic::getTarget()->PlayMusic(pageMusic.c_str(), true);
            }
            // The held name serves one switch-on only; kept longer, it could match a later page by
            // accident.
            heldMusic().clear();
            break;
        // Leaves before the captions are redrawn, and the false lets the page try its own blocks.
        default: return false;
    }
    captions(page);
    return true;
}

}  // namespace SoundSwitchButtons
}  // namespace KITE_GAME_LIB
