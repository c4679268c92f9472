// The yes/no dialog of the root layer (form 27) as the game shows it: the
// question on a panel, "Yes" and "No" on its buttons.
#pragma once

#include "ui/ConfirmDialog.h"

namespace KITE_GAME_LIB {

class showConfirmPage : public ConfirmDialog {
public:
    static showConfirmPage* create(const String& text, UILayer::ConfirmCallback cb, void* context);
    // Makes the root layer show this page for its yes/no questions.
    static void install();
    void onAllOpShowReady() override;

protected:
    using ConfirmDialog::ConfirmDialog;
};

}  // namespace KITE_GAME_LIB
