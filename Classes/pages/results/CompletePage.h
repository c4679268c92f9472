#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

// Form 18: the level-complete banner drops in and out (3.2 s), then asks
// the in-level page for the win page.
class CompletePage : public UIPage {
public:
    static constexpr int kForm = 18;
    static CompletePage* create();
    void onEnter() override;
    void finishCallBack(eng::Node* node);

protected:
    CompletePage() : UIPage(kForm, false) {}
};

}  // namespace KITE_GAME_LIB
