#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

// Form 6: asks for a store rating. Block 2 opens the store's rating, blocks
// 3 (later) and 4 (close) just close. Its three parts slide into place.
class CommentPage : public UIPage {
public:
    static constexpr int kForm = 6;
    static CommentPage* create();
    void onEnter() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    // Ratings asked of the platform in this process (for tests).
    static int ratingsAsked();

protected:
    CommentPage() : UIPage(kForm, false) { setTouchArea(3, 2, 3, 4); }
};

}  // namespace KITE_GAME_LIB
