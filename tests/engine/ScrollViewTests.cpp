// The scroll view: offsets clamped to the content, drags along the allowed
// axis only, a fling that slows down and stops at the end, the delegate
// told of every change, touch on/off, and a tap that still reaches what
// lies underneath.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scroll/ScrollView.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

struct Listener : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* v) override { offsets.push_back(v->getContentOffset().y); }
    std::vector<float> offsets;
};

// A page under the view that tells taps from drags by the finger's travel.
struct Under : TouchDelegate {
    bool onTouchBegan(Touch* t) override {
        down = t->getLocation();
        return true;
    }
    void onTouchEnded(Touch* t) override {
        const Vec2 up = t->getLocation();
        if (std::abs(up.y - down.y) <= 10 && std::abs(up.x - down.x) <= 10) ++taps;
        ++ends;
    }
    Vec2 down;
    int taps = 0, ends = 0;
};

class ScrollViewTest : public EngineTest {
protected:
    void setUpTest() override {
        EngineTest::setUpTest();
        view = ScrollView::create(Size(720, 1280));
        view->setDirection(ScrollView::Direction::Vertical);
        view->setContentSize(Size(720, 8000));
        view->setDelegate(&listener);
        scene->addChild(view);
        frames(1);
    }
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    // A finger drag in `steps` moves, one per frame.
    void drag(Vec2 from, Vec2 to, int steps, bool lift = true) {
        touches()->touchBegan(1, from);
        for (int i = 1; i <= steps; ++i) {
            touches()->touchMoved(1, from + (to - from) * (float(i) / steps));
            frames(1);
        }
        if (lift) touches()->touchEnded(1, to);
    }
    ScrollView* view = nullptr;
    Listener listener;
};

}  // namespace

TEST_F(ScrollViewTest, OffsetsAreClampedToTheContent) {
    EXPECT_EQ(view->minContainerOffset().y, 1280 - 8000);
    const struct { float asked, got; } cases[] = {{-1000, -1000}, {50, 0}, {-9000, -6720}, {-6720, -6720}};
    for (const auto& c : cases) {
        view->setContentOffset(Vec2(0, c.asked));
        EXPECT_EQ(view->getContentOffset().y, c.got) << c.asked;
    }
    // Content smaller than the view: it stays put at 0.
    view->setContentSize(Size(720, 600));
    EXPECT_EQ(view->getContentOffset().y, 0);
    view->setContentOffset(Vec2(0, -100));
    EXPECT_EQ(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, DelegateHearsEveryChangeAndNothingElse) {
    view->setContentOffset(Vec2(0, -500));
    view->setContentOffset(Vec2(0, -500));  // no change, no call
    view->setContentOffset(Vec2(0, 10));    // clamped to 0: a change
    view->setContentOffset(Vec2(0, 20));    // still 0
    EXPECT_EQ(listener.offsets, (std::vector<float>{-500, 0}));
    listener.offsets.clear();
    view->setContentOffset(Vec2(0, -300), true);
    frames(20);
    EXPECT_EQ(view->getContentOffset().y, -300);
    EXPECT_GE(listener.offsets.size(), 5u);  // each step of the animation
    EXPECT_EQ(listener.offsets.back(), -300);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerOnItsAxisOnly) {
    view->setContentOffset(Vec2(0, -3000));
    drag(Vec2(300, 600), Vec2(500, 400), 4, false);  // finger down-right: content follows down only
    EXPECT_EQ(view->getContentOffset().x, 0);
    EXPECT_EQ(view->getContentOffset().y, -3200);
    EXPECT_TRUE(view->isDragging());
    frames(10);  // the finger rests: no fling after lifting
    touches()->touchEnded(1, Vec2(500, 400));
    frames(5);
    EXPECT_EQ(view->getContentOffset().y, -3200);
    EXPECT_FALSE(view->isScrolling());

    auto* h = ScrollView::create(Size(300, 300));
    h->setDirection(ScrollView::Direction::Horizontal);
    h->setContentSize(Size(1000, 300));
    h->setPosition(Vec2(400, 0));
    scene->addChild(h);
    frames(1);
    touches()->touchBegan(2, Vec2(600, 100));
    touches()->touchMoved(2, Vec2(500, 150));
    touches()->touchEnded(2, Vec2(500, 150));
    EXPECT_EQ(h->getContentOffset().x, -100);
    EXPECT_EQ(h->getContentOffset().y, 0);
    // A finger outside the view does not move it.
    touches()->touchBegan(3, Vec2(100, 100));
    touches()->touchMoved(3, Vec2(0, 100));
    touches()->touchEnded(3, Vec2(0, 100));
    EXPECT_EQ(h->getContentOffset().x, -100);
}

TEST_F(ScrollViewTest, FlingSlowsDownAndStopsAtTheEnd) {
    view->setContentOffset(Vec2(0, -3000));
    drag(Vec2(360, 700), Vec2(360, 400), 5);  // 60 units a frame: 3600 units/s downward
    const float released = view->getContentOffset().y;
    EXPECT_TRUE(view->isScrolling());
    EXPECT_LT(view->getFlingVelocity().y, -2000);
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        steps.push_back(last - view->getContentOffset().y);
        last = view->getContentOffset().y;
    }
    EXPECT_LT(last, released - 300);                                                           // it kept going
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << i;  // slowing
    frames(400);
    EXPECT_FALSE(view->isScrolling());
    const float rest = view->getContentOffset().y;
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, rest);

    // A fling toward the end stops there.
    view->setContentOffset(Vec2(0, -6500));
    drag(Vec2(360, 900), Vec2(360, 300), 5);
    frames(120);
    EXPECT_EQ(view->getContentOffset().y, -6720);
    EXPECT_FALSE(view->isScrolling());
    // A new touch catches a running fling.
    view->setContentOffset(Vec2(0, -3000));
    drag(Vec2(360, 400), Vec2(360, 700), 5);
    frames(3);
    touches()->touchBegan(1, Vec2(360, 640));
    const float caught = view->getContentOffset().y;
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, caught);
    touches()->touchEnded(1, Vec2(360, 640));
}

TEST_F(ScrollViewTest, TouchOffLeavesTheOffsetAlone) {
    view->setContentOffset(Vec2(0, -3000));
    drag(Vec2(360, 700), Vec2(360, 400), 5);
    view->setTouchEnabled(false);  // stops the fling as well
    const float at = view->getContentOffset().y;
    frames(10);
    EXPECT_EQ(view->getContentOffset().y, at);
    drag(Vec2(360, 700), Vec2(360, 400), 5);
    EXPECT_EQ(view->getContentOffset().y, at);
    view->setTouchEnabled(true);
    drag(Vec2(360, 700), Vec2(360, 690), 2);
    EXPECT_EQ(view->getContentOffset().y, at - 10);
}

TEST_F(ScrollViewTest, ATapStillReachesWhatLiesUnderneath) {
    Under page;
    touches()->addTargetedDelegate(&page, 5, false);  // asked after the view
    view->setContentOffset(Vec2(0, -3000));
    drag(Vec2(360, 600), Vec2(360, 608), 2);  // a tap whose finger moved 8 units
    EXPECT_EQ(page.ends, 1);
    EXPECT_EQ(page.taps, 1);
    drag(Vec2(360, 600), Vec2(360, 640), 4);  // a swipe: seen, but not a tap
    EXPECT_EQ(page.ends, 2);
    EXPECT_EQ(page.taps, 1);
    touches()->removeDelegate(&page);
}
