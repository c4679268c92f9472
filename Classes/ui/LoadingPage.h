// The waiting page (form 31) shown while a rewarded video is requested. It
// ignores touches, ticks once a second and ends the wait itself on the
// sixth tick; the activity's answer ends it earlier. Only the first ending
// pays the reward of the page's video kind.
#pragma once

#include <functional>

#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class LoadingPage : public UIPage {
public:
    static constexpr int kForm = 31;
    static constexpr int kZOrder = 88888;

    static LoadingPage* create(int kind);
    // The live waiting page, or null.
    static LoadingPage* getCurrent() { return s_current; }
    // Ends the wait: pays the reward of the live page's kind and closes it.
    // Without a live page (a second answer) nothing happens.
    static void removeLoadingPage();
    // Who pays a reward of a video kind (the platform bridge); unset, the
    // ending is only logged.
    static void setRewardPayer(std::function<void(int kind)> payer);

    int getKind() const { return kind_; }
    int getTickCount() const { return ticks_; }

    void onAllOpShowReady() override;
    ~LoadingPage() override;

protected:
    explicit LoadingPage(int kind);
    void tick(float dt);

    static LoadingPage* s_current;
    int kind_;
    int ticks_ = 0;
};

}  // namespace KITE_GAME_LIB
