// The tutorial's text box (UI form 19): the step's text in block 2 and the
// buttons its entry opens (block 3, block 4 "next"). It lives inside the
// tutorial overlay, which moves it to the step's slot, so it measures its
// touches in its own space.
#pragma once

#include <string>

#include "ui/UIPage.h"

class CTeachLayer;

namespace KITE_GAME_LIB {

class TeachPage : public UIPage {
public:
    static constexpr int kForm = 19;
    static constexpr int kTextBlock = 2;
    static constexpr int kSkipBlock = 3;
    static constexpr int kNextBlock = 4;

    // The box for entry `index` of the step text list.
    static TeachPage* create(int index);

    void onEnter() override;
    void onOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

    const std::string& getText() const { return m_text; }
    int getButtonState() const { return m_nButtons; }
    bool isButtonOpen(int block) const;
    // Vertical offset of the slot: 1 -> +300 ... 6 -> -300; other values 0.
    static float slotOffset(int position);

private:
    explicit TeachPage(int index);
    void openButtons();

    int m_nIndex;
    std::string m_text;
    int m_nButtons = -1;
    bool m_bTextAdded = false;
};

}  // namespace KITE_GAME_LIB
