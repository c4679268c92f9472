// A stand-in first page that exercises the framework on a form of the
// starter pack until the title page exists: every block gets a frame
// animation of the UI classes, the page plays its form's opening, and it
// shows a particle effect, a skeletal effect, digit pictures and a label.
// A release on a block bursts there with a sound.
#pragma once

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class FrameworkTestPage : public UIPage {
public:
    static constexpr int kForm = 1;
    static FrameworkTestPage* create();

    void initBlocks() override;
    void onAllOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

    int getReleaseCount() const { return releases_; }

protected:
    FrameworkTestPage() : UIPage(kForm, false) {}
    int releases_ = 0;
};

}  // namespace KITE_GAME_LIB
