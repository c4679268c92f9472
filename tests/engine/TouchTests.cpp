/*
 * Feeds touches and back-key presses straight into the Director's dispatchers and reads the
 * outcome from a string the listeners write to. The fake delegates of one test share that string,
 * so a single compare shows who was called, in what order and how often. Hooks on a delegate run
 * in the middle of a dispatch, which lets a test add, remove or destroy delegates just then. The
 * id passed to began, moved and ended tells one touch from another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineTestSupport.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// Logs "<name><event>" for each call: b(egan) m(oved) e(nded) c(ancelled).
class Finger : public TouchDelegate {
public:
    Finger(char name, std::string* log, bool claims = true) : name(name), log(log), claims(claims) {}
    // The hook runs before `claims` is read, so it may change this touch's answer, but it must not
    // destroy the Finger it belongs to.
    bool onTouchBegan(Touch* t) override {
        *log += std::string(1, name) + "b";
        last = t->getLocation();
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch* t) override {
        *log += std::string(1, name) + "m";
        last = t->getLocation();
        previous = t->getPreviousLocation();
        start = t->getStartLocation();
        if (onMoved) onMoved();
    }
    void onTouchEnded(Touch*) override { *log += std::string(1, name) + "e"; }
    void onTouchCancelled(Touch*) override { *log += std::string(1, name) + "c"; }

    char name;
    std::string* log;
    bool claims;
    Vec2 last, previous, start;
    std::function<void()> onBegan, onMoved;
};

TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }

}  // namespace

// Lower numbers come first, and equal ones keep the order they were added in. In the expected
// string the start reads a (-5), d (0), b (0), c (10); the move and the end then go to a, b, c,
// without d.
TEST_F(EngineTest, TouchesGoByPriorityToEveryClaimer) {
    std::string log;
    Finger late('c', &log), first('a', &log), second('b', &log), shy('d', &log, false);
    dispatcher()->addTargetedDelegate(&late, 10, false);
    dispatcher()->addTargetedDelegate(&first, -5, false);
    dispatcher()->addTargetedDelegate(&shy, 0, false);
    dispatcher()->addTargetedDelegate(&second, 0, false);  // same priority: after `shy`
    dispatcher()->touchBegan(1, Vec2(5, 5));
    dispatcher()->touchMoved(1, Vec2(6, 6));
    dispatcher()->touchEnded(1, Vec2(7, 7));
    EXPECT_EQ(log, "abdbbbcbambmcmaebece");  // the shy one saw the start only
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
}

// Swallowing takes effect only together with a claim: r lets the touch through to s, and s's claim
// stops it before b. Once s no longer claims, the second touch reads rb, sb, bb, be.
TEST_F(EngineTest, SwallowingClaimKeepsTheTouchFromLowerDelegates) {
    std::string log;
    Finger swallower('s', &log), below('b', &log), refuser('r', &log, false);
    dispatcher()->addTargetedDelegate(&refuser, -1, true);  // swallows, but does not claim
    dispatcher()->addTargetedDelegate(&swallower, 0, true);
    dispatcher()->addTargetedDelegate(&below, 1, false);
    dispatcher()->touchBegan(1, Vec2());
    dispatcher()->touchEnded(1, Vec2());
    EXPECT_EQ(log, "rbsbse");
    log.clear();
    swallower.claims = false;
    dispatcher()->touchBegan(2, Vec2());
    dispatcher()->touchEnded(2, Vec2());
    EXPECT_EQ(log, "rbsbbbbe");
}

TEST_F(EngineTest, TouchKeepsStartPreviousAndCurrentLocation) {
    std::string log;
    Finger f('f', &log);
    dispatcher()->addTargetedDelegate(&f, 0, true);
    dispatcher()->touchBegan(3, Vec2(10, 10));
    dispatcher()->touchMoved(3, Vec2(20, 30));
    dispatcher()->touchMoved(3, Vec2(25, 31));
    // After two moves the previous location is the first move's (20, 30), not the start, which
    // stays at (10, 10).
    EXPECT_EQ(f.last, Vec2(25, 31));
    EXPECT_EQ(f.previous, Vec2(20, 30));
    EXPECT_EQ(f.start, Vec2(10, 10));
    // Two fingers at once are separate touches.
    dispatcher()->touchBegan(4, Vec2(1, 1));
    EXPECT_EQ(dispatcher()->activeTouchCount(), 2u);
    dispatcher()->cancelAllTouches();
    EXPECT_EQ(log, "fbfmfmfbfcfc");
    dispatcher()->touchMoved(3, Vec2());  // unknown now: ignored
    EXPECT_EQ(log, "fbfmfmfbfcfc");
}

TEST_F(EngineTest, DelegatesAddedOrRemovedDuringDispatchAreSafe) {
    std::string log;
    // On the heap, because the killer's hook has to destroy it while the touch is still being
    // handed round.
    auto* victim = new Finger('v', &log);
    Finger killer('k', &log), added('n', &log), quitter('q', &log);
    dispatcher()->addTargetedDelegate(&killer, 0, false);
    dispatcher()->addTargetedDelegate(victim, 1, false);
    dispatcher()->addTargetedDelegate(&quitter, 2, false);
    killer.onBegan = [&] {
        // Destroying a delegate removes it; it must not be called afterwards.
        delete victim;
        victim = nullptr;
        // Priority -10 sorts ahead of the killer, whose turn is already under way, so this touch
        // passes the newcomer by.
        dispatcher()->addTargetedDelegate(&added, -10, false);
    };
    quitter.onMoved = [&] { dispatcher()->removeDelegate(&quitter); };
    dispatcher()->touchBegan(1, Vec2());
    dispatcher()->touchMoved(1, Vec2());
    dispatcher()->touchEnded(1, Vec2());
    EXPECT_EQ(log, "kbqbkmqmke");  // no `v`; `n` waits for the next touch; `q` gone after its move
    log.clear();
    // With the hook left on, the next start would add `added` a second time.
    killer.onBegan = nullptr;
    dispatcher()->touchBegan(2, Vec2());
    EXPECT_EQ(log, "nbkb");
    dispatcher()->touchEnded(2, Vec2());
}

TEST_F(EngineTest, LayerTakesTouchesOnlyWhileRunning) {
    struct TouchLayer : public Layer {
        int began = 0;
        bool onTouchBegan(Touch*) override {
            ++began;
            return true;
        }
    };
    auto* layer = new TouchLayer();
    layer->init();
    layer->autorelease();
    layer->setTouchEnabled(true);
    layer->setSwallowsTouches(true);
    // Touches are enabled, but the layer is not in the running scene yet: entering it through
    // addChild is what registers the delegate.
    EXPECT_FALSE(dispatcher()->hasDelegate(layer));
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher()->hasDelegate(layer));
    dispatcher()->touchBegan(1, Vec2(3, 4));
    dispatcher()->touchEnded(1, Vec2(3, 4));
    EXPECT_EQ(layer->began, 1);
    layer->removeFromParent();
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
    frames(1);  // the layer is gone now
    dispatcher()->touchBegan(2, Vec2());
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);  // nobody left to claim it
    dispatcher()->touchEnded(2, Vec2());
}

TEST_F(EngineTest, BackKeyGoesToTheMostRecentListener) {
    KeypadDispatcher* keys = Director::getInstance()->getKeypadDispatcher();
    std::string log;
    // Their values are not used: the addresses are the keys that listeners are added and removed
    // under.
    int a = 0, b = 0;
    EXPECT_FALSE(keys->dispatchBack());
    keys->addBackListener(&a, [&] { log += 'a'; });
    keys->addBackListener(&b, [&] {
        log += 'b';
        keys->removeBackListener(&b);  // a dialog closing itself
    });
    // The first press runs b, which removes itself inside its own callback; the second therefore
    // falls to a.
    EXPECT_TRUE(keys->dispatchBack());
    EXPECT_TRUE(keys->dispatchBack());
    EXPECT_EQ(log, "ba");
    keys->addBackListener(&b, [&] { log += 'B'; });
    keys->addBackListener(&a, [&] { log += 'A'; });  // re-adding moves it on top
    keys->dispatchBack();
    EXPECT_EQ(log, "baA");
}

TEST_F(EngineTest, FramePixelsMapToDesignPoints) {
    Director* d = Director::getInstance();
    d->setFrameSize(360, 640);
    Vec2 p = d->convertFrameToDesign(Vec2(90, 160));  // a quarter in from the top-left
    // x is 90 / 360 * 720 = 180. y counts from the bottom, so it is 1280 - 160 / 640 * 1280 = 960.
    EXPECT_FLOAT_EQ(p.x, 180.f);
    EXPECT_FLOAT_EQ(p.y, 960.f);
    d->setFrameSize(1000, 1000);  // stretched: exact fit, no letter-box
    p = d->convertFrameToDesign(Vec2(1000, 0));
    EXPECT_FLOAT_EQ(p.x, 720.f);
    EXPECT_FLOAT_EQ(p.y, 1280.f);
    // The Director is a singleton, so the frame size is put back for whatever runs next.
    d->setFrameSize(720, 1280);
}

TEST_F(EngineTest, ADestroyedNodeNoLongerHearsTheBackKey) {
    KeypadDispatcher* keys = Director::getInstance()->getKeypadDispatcher();
    int heard = 0;
    Node* page = addNode();
    // A call while the page is running adds 1, a call outside the scene adds 100, so the final 1
    // means a single call at the right time.
    keys->addBackListener(page, [&heard, page] { heard += page->isRunning() ? 1 : 100; });
    EXPECT_TRUE(keys->dispatchBack());
    page->removeFromParent();
    frames(1);
    EXPECT_FALSE(keys->dispatchBack());
    EXPECT_EQ(heard, 1);
}
