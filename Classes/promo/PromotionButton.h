// The promotion picture as a button on a page: it pulses, and a tap on it
// (down and up on the picture while its page takes touches) calls back. It
// is asked before the page's own blocks, so the picture is never also a
// press on whatever block lies beneath it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

namespace KITE_GAME_LIB {

class UIPage;

class PromotionButton : public eng::Layer {
public:
    static constexpr int kTag = 0x7001;
    // `at`: the picture's centre in the page's space; `box`: the largest
    // side it is shown at (a downloaded picture may have any size; a larger
    // one is shrunk to fit); `low`, `high`: the scales it pulses between
    // (reached in as many seconds), at speed x2. Null when the picture
    // cannot be loaded.
    static PromotionButton* create(UIPage* page, const std::string& picture, eng::Vec2 at, float box, float low,
                                   float high, std::function<void()> onTap);

    eng::Sprite* picture() const { return picture_; }

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

private:
    bool hit(eng::Touch* touch) const;

    UIPage* page_ = nullptr;  // the page it is a child of
    eng::Sprite* picture_ = nullptr;
    std::function<void()> onTap_;
};

}  // namespace KITE_GAME_LIB
