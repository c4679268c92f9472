// The title page (UI form 11, page tag 1): the first page the root layer
// shows. Menu music, the play button and the rating button; play preloads
// the shared resources and opens the world map, or on the very first run
// level 1 straight away. The back key leaves the game.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class GameStartPage : public UIPage {
public:
    static constexpr int kForm = 11;
    // Seconds between pressing play and loading (the loading text shows).
    static constexpr float kLoadingDelay = 1.5f;
    static GameStartPage* create();
    // Starts decoding the page's own pictures ahead, on worker threads (see
    // eng::TextureCache::preload): the launch calls it before the data
    // tables load, so the pictures are ready when the page is built.
    static void preloadPictures();

    void onOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;
    void onExit() override;
    // Runs the preparation steps once per process, then leaves the page.
    void loading();
    // Whether the preparation steps have run.
    static bool isPreloaded();

protected:
    GameStartPage();

private:
    void decorate();
    // The promotion picture as a button (pulsing wider right after a download).
    void showPromotion(bool afterDownload);
    bool m_bDecorated = false;
    bool m_bPlayPressed = false;
};

}  // namespace KITE_GAME_LIB
