// The yes/no dialog of the root layer (form 27): the question in block 4,
// yes on block 2, no on block 3. The answer goes to the callback, then the
// dialog closes.
#pragma once

#include "ui/UILayer.h"
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

class ConfirmDialog : public UIPage {
public:
    static constexpr int kForm = 27;
    static ConfirmDialog* create(const String& text, UILayer::ConfirmCallback cb, void* context);

    void onAllOpShowReady() override;
    void onReleaseEventHappen(eng::Vec2 point, int block) override;

protected:
    ConfirmDialog(const String& text, UILayer::ConfirmCallback cb, void* context);
    void answer(bool ok);

    String text_;
    UILayer::ConfirmCallback callback_;
    void* context_;
    bool answered_ = false;
};

}  // namespace KITE_GAME_LIB
