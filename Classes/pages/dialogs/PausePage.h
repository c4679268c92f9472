#pragma once
#include <string>

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class MainPage;

// Form 22, page tag 15 while shown: the sound and music switches, resume
// (block 8) and quitting the level for the map (blocks 6 and 7; the life
// spent on the level stays spent).
class PausePage : public UIPage {
public:
    static constexpr int kForm = 22;
    static PausePage* create(MainPage* page);
    void onOpShowReady() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;
    // The tune of the level, started when the music is switched on here.
    static std::string levelMusic();

protected:
    explicit PausePage(MainPage* page) : UIPage(kForm, false), m_pMainPage(page) {}
    MainPage* m_pMainPage;
};

}  // namespace KITE_GAME_LIB
