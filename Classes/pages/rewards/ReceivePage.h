// Form 20, page tag 19 while shown: the one page that grants a free reward
// and shows it. Every free reward of the game (daily tasks, the prize
// wheel, star milestones, the sign-in, the map gift) is credited here, once,
// when the page is shown.
#pragma once
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class ReceivePage : public UIPage {
public:
    static constexpr int kForm = 20;
    // Kind and count are kept process-wide until the page is shown.
    static ReceivePage* create(int kind, int count);
    static int pendingKind() { return s_nKind; }
    static int pendingCount() { return s_nCount; }

    int kind() const { return m_nKind; }
    int count() const { return m_nCount; }
    bool credited() const { return m_bCredited; }
    // The tag this page gives back when it leaves (its rules in onExit).
    static int returnTagFor(int previousTag, int sceneReturnTag);

    void onEnter() override;
    void onExit() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;
    void keyBackClicked() override;

protected:
    ReceivePage() : UIPage(kForm, false) {}
    static int s_nKind;
    static int s_nCount;
    int m_nKind = -1;
    int m_nCount = 0;
    int m_nPreviousTag = 0;
    bool m_bCredited = false;
};

}  // namespace KITE_GAME_LIB
