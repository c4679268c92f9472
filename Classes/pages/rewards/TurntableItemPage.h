// Form 30: one tile of the prize wheel's reel, showing the picture of its
// prize. It takes no touches and dims nothing: the reel moves it.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class TurntableItemPage : public UIPage {
public:
    static constexpr int kForm = 30;
    static TurntableItemPage* create(int index);
    int getItemIndex() const { return m_nIndex; }
    void onEnter() override;

protected:
    explicit TurntableItemPage(int index);
    int m_nIndex;
    bool m_bShown = false;
};

}  // namespace KITE_GAME_LIB
