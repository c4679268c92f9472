/*
 * Tests the page framework from form data to user input. Forms built in memory are loaded with
 * loadUiForms, pages refer to them by their index in that list, and the pages are opened under a
 * root layer in the test scene. Frames, touches and back-key presses then go through the director,
 * and the probe pages record which hooks ran, how often and for which block. Forms have to be
 * loaded before a page is made from them, and a page takes touches only after its openings have
 * ended, so most tests step some frames before they tap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFormFixture.h"
#include "UiTestSupport.h"
#include "engine/core/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "models/ScenesHelper.h"
#include "models/SoundEffectManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "text/ImageNumber.h"
#include "ui/CSceneManager.h"
#include "ui/LoadingPage.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

using namespace KITE_GAME_LIB;
using uitest::BlockDef;
using uitest::FormDef;

namespace {

// Records every hook the framework calls.
class ProbePage : public UIPage {
public:
    // The caller gets an autoreleased page and owns no reference, so it has to open the page or
    // retain it to keep it.
    static ProbePage* make(int form) {
        auto* p = new ProbePage(form);
        p->init();
        p->autorelease();
        return p;
    }
    void onOpShowReady() override {
        // The base hook must still run, because the page's own ready handling hangs on it; the
        // probe only adds its count and the frame number.
        UIPage::onOpShowReady();
        ++opShowReady;
        opShowFrame = opFrame;
    }
    void onAllOpShowReady() override { ++allReady; }
    void onTouchEventHappen(eng::Vec2, int block) override { touched.push_back(block); }
    void onMoveEventHappen(eng::Vec2, eng::Vec2, int block) override { moved.push_back(block); }
    void onReleaseEventHappen(eng::Vec2, int block) override { released.push_back(block); }
    void onPopUpClose() override {
        UIPage::onPopUpClose();
        ++popupClosed;
    }

    // opShowFrame starts at -1, so a hook that has not run cannot be mistaken for one that ran on
    // frame 0.
    int opShowReady = 0, opShowFrame = -1, allReady = 0, popupClosed = 0;
    std::vector<int> touched, moved, released;

    // Public, because the local page types in the tests below inherit this constructor and call it
    // from the test body.
    explicit ProbePage(int form) : UIPage(form, false) {}
};

// Block i of the row forms stands at left 100·i, top 100, 100 × 100: its
// screen centre is (50 + 100·i, 1130).
eng::Vec2 centreOf(int block) { return {50.f + 100.f * block, 1130.f}; }

// Gives all blocks the same delay, counted in frames. Six blocks reach x = 600 on the 720 wide
// screen, which leaves a free strip at the right.
FormDef rowForm(int blocks, int delay = 0) {
    FormDef f;
    for (int i = 0; i < blocks; ++i) {
        BlockDef b;
        b.left = 100 * i;
        b.top = 100;
        b.delay = delay;
        f.blocks.push_back(b);
    }
    return f;
}

}  // namespace

class PageTest : public uitest::UiTest {
protected:
    void setUpTest() override {
        // The base set-up has to come first, since it provides the scene that the root layer is
        // added to.
        uitest::UiTest::setUpTest();
        root = UILayer::create();
        scene->addChild(root, 1, UILayer::kTag);
    }
    // Opens the page without stepping a frame, so a test can still look at the state before the
    // openings run.
    ProbePage* open(int form) {
        ProbePage* p = ProbePage::make(form);
        root->popup(p, 0);
        return p;
    }
    // Sends a whole gesture with no frame in between. The move goes out even when both points are
    // equal, so the page is also asked about a move on a plain tap.
    static void tap(eng::Vec2 down, eng::Vec2 up, int id = 1) {
        auto* td = eng::Director::getInstance()->getTouchDispatcher();
        td->touchBegan(id, down);
        td->touchMoved(id, up);
        td->touchEnded(id, up);
    }
    UILayer* root = nullptr;
};

TEST_F(PageTest, RootLayerIsFoundThroughTheRunningScene) {
    EXPECT_EQ(UILayer::getCurrent(), root);
    EXPECT_EQ(root->getPageContainer()->getLocalZOrder(), 1);
    EXPECT_EQ(root->getForeContainer()->getLocalZOrder(), 2);
    // The lookup must not hold on to a layer that has left the scene.
    scene->removeChild(root);
    EXPECT_EQ(UILayer::getCurrent(), nullptr);
}

TEST_F(PageTest, BlocksWithoutDelayAreReadyOnTheFirstFrame) {
    uitest::loadUiForms({}, {rowForm(4)});
    ProbePage* p = open(0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(p->getNodeIn(i), nullptr);
        // The block index is also the drawing order: a later block lies over an earlier one.
        EXPECT_EQ(p->getNodeIn(i)->getLocalZOrder(), i);
        // Block nodes are placed relative to the page centre at (360, 640), so block 0 with its
        // centre at (50, 1130) stands at (-310, 490).
        EXPECT_EQ(p->getNodeIn(i)->getPosition(), centreOf(i) - eng::Vec2(360, 640));
    }
    // Opening alone does not make the page ready, even with no delay; it takes the first frame.
    EXPECT_EQ(p->opShowReady, 0);
    frames(1);
    EXPECT_EQ(p->opShowReady, 1);
    EXPECT_EQ(p->opShowFrame, 1);
    EXPECT_EQ(p->allReady, 1);
    EXPECT_TRUE(p->isTouchEnabled());
}

// The bounce opening takes 0.3 s (18 frames); block openings end at their
// delay. Whichever ends last makes the page ready, exactly once.
TEST_F(PageTest, BounceOpeningAndBlockOpeningsReadyOnceInEitherOrder) {
    // With 5 the bounce ends last, at frame 18; with 30 the blocks do.
    for (int delay : {5, 30}) {
        FormDef f = rowForm(3, delay);
        f.openingType = 1;
        uitest::loadUiForms({}, {f});
        ProbePage* p = open(0);
        int readyCalls = 0;
        p->setReadyCallback([&] { ++readyCalls; });
        EXPECT_FLOAT_EQ(p->getScale(), 0.7f);
        const int last = std::max(delay, 18);
        // Stops one frame before the later ending and then goes one frame past it: 17 and 19
        // frames for delay 5, 29 and 31 for delay 30.
        frames(last - 1);
        EXPECT_EQ(p->allReady, 0) << "delay " << delay;
        EXPECT_FALSE(p->isTouchEnabled());
        frames(2);
        EXPECT_EQ(p->allReady, 1) << "delay " << delay;
        EXPECT_EQ(readyCalls, 1);
        EXPECT_FLOAT_EQ(p->getScale(), 1.f);
        // Runs on well past both endings to catch a second ready call.
        frames(40);
        EXPECT_EQ(p->allReady, 1);
        EXPECT_EQ(readyCalls, 1);
        // Takes the page away so that the next delay starts with an empty page container.
        p->removeFromParent();
    }
}

TEST_F(PageTest, SquashOpeningEndsAtNormalScale) {
    FormDef f = rowForm(2);
    f.openingType = 2;
    uitest::loadUiForms({}, {f});
    ProbePage* p = open(0);
    EXPECT_FLOAT_EQ(p->getScaleX(), 1.64f);
    frames(30);  // 0.8 s of steps at 2.5× speed = 0.32 s
    EXPECT_EQ(p->allReady, 1);
    EXPECT_FLOAT_EQ(p->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(p->getScaleY(), 1.f);
}

TEST_F(PageTest, ReleaseFiresOnlyOverTheBlockTheTouchWentDownOn) {
    uitest::loadUiForms({}, {rowForm(6)});
    ProbePage* p = open(0);
    p->setSequntialTouchArea(0, 6);
    frames(1);
    // The press lands on block 3 and the finger lifts over block 4, so neither of the two gets a
    // release.
    tap(centreOf(3), centreOf(4));
    EXPECT_EQ(p->touched, std::vector<int>{3});
    EXPECT_TRUE(p->released.empty());
    EXPECT_TRUE(p->moved.empty());  // the finger left block 3
    // The finger goes from x = 250 to 260, inside block 2, which spans 200 to 300, so both the
    // move and the release count.
    tap(centreOf(2), centreOf(2) + eng::Vec2(10, 0));
    EXPECT_EQ(p->released, std::vector<int>{2});
    EXPECT_EQ(p->moved, std::vector<int>{2});
    // Right of the last block, which ends at x = 600, and far below the row. The touched list must
    // stay as it was.
    tap({700, 10}, {700, 10});  // outside every block
    EXPECT_EQ(p->touched, (std::vector<int>{3, 2}));
}

TEST_F(PageTest, TouchAreaOrderDecidesOverlapsAndFunctionButtonsGoFirst) {
    FormDef f = rowForm(2);
    BlockDef big;  // block 2 covers blocks 0 and 1
    big.left = 0;
    big.top = 100;
    big.width = 200;
    f.blocks.push_back(big);
    uitest::loadUiForms({}, {f});
    ProbePage* p = open(0);
    // The first argument is the number of blocks that follow. They are tried in the order given,
    // so the small blocks 0 and 1 win over block 2, which covers them.
    p->setTouchArea(3, 0, 1, 2);
    frames(1);
    tap(centreOf(1), centreOf(1));
    EXPECT_EQ(p->released, std::vector<int>{1});
    // Opening a function button moves its block to the front of the list, from 0, 1, 2 to 2, 0, 1,
    // so the same tap now reaches block 2.
    p->setIsFunctionOpen(2, true);
    EXPECT_EQ(p->getTouchAreas(), (std::vector<int>{2, 0, 1}));
    tap(centreOf(1), centreOf(1));
    EXPECT_EQ(p->released, (std::vector<int>{1, 2}));
    // Closing it hides the node and also takes the block off the list; otherwise the invisible
    // button would go on catching touches.
    p->setIsFunctionOpen(2, false);
    EXPECT_FALSE(p->getNodeIn(2)->isVisible());
    EXPECT_EQ(p->getTouchAreas(), (std::vector<int>{0, 1}));
    p->removeTouchArea(7);  // not there: nothing happens
    // Saving empties the list, so a point over block 0 finds -1 until the list is restored.
    p->saveAndClearTouchAreas();
    EXPECT_EQ(p->getTouchedBlock(centreOf(0)), -1);
    p->restoreTouchAreas();
    EXPECT_EQ(p->getTouchedBlock(centreOf(0)), 0);
}

TEST_F(PageTest, ModalPageSwallowsEveryTouchAndPlainPagesShare) {
    FormDef plain = rowForm(4);
    FormDef modal = rowForm(1);
    modal.blocks.push_back(BlockDef{});  // block 1 carries the form settings
    modal.modal = true;
    uitest::loadUiForms({}, {plain, modal, plain});
    ProbePage* below = open(0);
    below->setSequntialTouchArea(0, 4);
    ProbePage* above = ProbePage::make(2);
    above->setSequntialTouchArea(0, 4);
    // A lower number is asked first, so this page hears the touch before the one below.
    above->setTouchPriority(-1);
    root->popup(above, 1);
    frames(1);
    tap(centreOf(2), centreOf(2));
    EXPECT_EQ(above->released, std::vector<int>{2});
    EXPECT_EQ(below->released, std::vector<int>{2}) << "a plain page claims without swallowing";
    above->removeFromParent();

    ProbePage* dialog = ProbePage::make(1);
    EXPECT_TRUE(dialog->isModal());
    dialog->setTouchPriority(-1);
    root->popup(dialog, 1);
    frames(1);
    tap(centreOf(3), centreOf(3));  // outside the dialog's blocks
    // The one entry comes from the tap before the dialog opened; a second entry would mean that
    // this tap got through.
    EXPECT_EQ(below->touched.size(), 1u) << "the modal dialog swallowed it";
}

TEST_F(PageTest, PopupChainKeepsTheOpenerWaitingUntilTheLastPageCloses) {
    uitest::loadUiForms({}, {rowForm(2)});
    ProbePage* a = open(0);
    frames(1);
    ASSERT_TRUE(a->isTouchEnabled());
    ProbePage* b = ProbePage::make(0);
    // Opened through the page a and not through the root, so a gives up touch until the popup
    // closes.
    a->popup(b, 1);
    frames(1);
    EXPECT_FALSE(a->isTouchEnabled());
    ProbePage* c = ProbePage::make(0);
    // b goes away here, but c takes over its duty to report back, so a must not yet be told that
    // its popup closed.
    b->replaceBy(c, 1);
    frames(1);
    EXPECT_FALSE(a->isTouchEnabled());
    EXPECT_EQ(a->popupClosed, 0) << "replacing hands the close callback on";
    // c holds the callback now; its removal is the one close that a hears about, and it switches
    // a's touch on again.
    c->removeFromParent();
    EXPECT_EQ(a->popupClosed, 1);
    EXPECT_TRUE(a->isTouchEnabled());
}

TEST_F(PageTest, AppendedNodesFollowTheAlignmentCodes) {
    FormDef f;
    BlockDef b;
    b.width = 200;
    b.height = 100;
    f.blocks.push_back(b);
    uitest::loadUiForms({}, {f});
    ProbePage* p = open(0);
    // The codes number a 3 by 3 grid row by row from the top left: the column is code % 3 and the
    // row is code / 3. The block is 200 by 100 around its own origin, so code 5, row 1 and column
    // 2, gives anchor (1, 0.5) at (100, 0). Code 4, the middle, follows different rules and is
    // tested after the loop.
    const struct {
        int code;
        eng::Vec2 anchor, pos;
    } cases[] = {{0, {0, 1}, {-100, 50}},   {1, {0.5f, 1}, {0, 50}},  {2, {1, 1}, {100, 50}},
                 {3, {0, 0.5f}, {-100, 0}}, {5, {1, 0.5f}, {100, 0}}, {6, {0, 0}, {-100, -50}},
                 {7, {0.5f, 0}, {0, -50}},  {8, {1, 0}, {100, -50}}};
    for (const auto& c : cases) {
        eng::Node* n = eng::Node::create();
        p->appendNode(0, n, c.code, 1);
        EXPECT_EQ(n->getAnchorPoint(), c.anchor) << c.code;
        EXPECT_EQ(n->getPosition(), c.pos) << c.code;
    }
    eng::Node* centred = eng::Node::create();
    // With code 4 the position set by the caller is kept, so it must be set to something other
    // than zero for the check to mean anything.
    centred->setPosition(7, 7);
    p->appendNode(0, centred, 4, 1);
    EXPECT_EQ(centred->getPosition(), eng::Vec2(7, 7));
    p->removeAppendedNodes(0);
    EXPECT_EQ(p->getAppendNodeIn(0), nullptr);
}

TEST_F(PageTest, ImageNumberIsReusedOnTheSecondCall) {
    uitest::loadUiForms({}, {rowForm(1)});
    ProbePage* p = open(0);
    p->addImageNumber(0, 7, 5, 4, true);
    eng::Node* first = p->getAppendNodeIn(0);
    ASSERT_NE(first, nullptr);
    p->addImageNumber(0, 7, 123, 4, false);
    // The second call changes the text of the node already there; the same pointer shows that no
    // second number was laid over the first.
    EXPECT_EQ(p->getAppendNodeIn(0), first);
    EXPECT_EQ(static_cast<ImageNumber*>(first)->getString(), "123");
}

TEST_F(PageTest, SceneManagerStartsWithNoPage) {
    // The manager is shared by all tests in the process. Tests that change its page tags put them
    // back to SCENE_NONE at their end, or the checks here would depend on the test order.
    CSceneManager* sm = CSceneManager::sharedSceneManager();
    EXPECT_EQ(sm, CSceneManager::sharedSceneManager());
    EXPECT_EQ(sm->m_eCurSceneTag, SCENE_NONE);
    EXPECT_EQ(sm->m_ePreSceneTag, SCENE_NONE);
    EXPECT_EQ(sm->m_pGameLayer, nullptr);
}

TEST_F(PageTest, WaitingPageTimesOutOnItsSixthTickAndPaysOnce) {
    // The waiting page chooses its form number itself, so the list is filled with 32 equal forms
    // to cover it.
    uitest::loadUiForms({}, std::vector<FormDef>(32, rowForm(1)));
    std::vector<int> paid;
    LoadingPage::setRewardPayer([&](int kind) { paid.push_back(kind); });
    LoadingPage* wait = LoadingPage::create(1);
    root->popup(wait, LoadingPage::kZOrder);
    EXPECT_EQ(LoadingPage::getCurrent(), wait);
    frames(1);
    EXPECT_TRUE(wait->isTouchEnabled()) << "it swallows every touch while it waits";
    // With the frame above this makes 351 frames, short of the 360 in six seconds; the next 20
    // pass that mark.
    frames(60 * 6 - 10);
    EXPECT_TRUE(paid.empty());
    frames(20);
    EXPECT_EQ(paid, std::vector<int>{1});
    EXPECT_EQ(LoadingPage::getCurrent(), nullptr);
    LoadingPage::removeLoadingPage();  // a late answer finds no page
    EXPECT_EQ(paid.size(), 1u);

    LoadingPage* answered = LoadingPage::create(5);
    root->popup(answered, LoadingPage::kZOrder);
    // Half a second is far from the time limit, so the second payment comes from the answer and
    // not from the timeout.
    frames(30);
    LoadingPage::removeLoadingPage();
    // The first call removed the page and paid; this one finds no page and must not pay again.
    LoadingPage::removeLoadingPage();
    EXPECT_EQ(paid, (std::vector<int>{1, 5}));
    // The payer is static and its lambda refers to the local vector, so it must not outlive this
    // test.
    LoadingPage::setRewardPayer(nullptr);
}

namespace {
// A page of the page-tag protocol: takes its tag when opened, answers the
// back key only while its tag is current, returns to `back` when it closes.
class TaggedPage : public UIPage {
public:
    static TaggedPage* make(int tag, int back) {
        auto* p = new TaggedPage(tag, back);
        p->init();
        p->autorelease();
        return p;
    }
    void onOpShowReady() override {
        UIPage::onOpShowReady();
        // The tag changes hands when the block openings end, not when the page is added, so a test
        // must step a frame before the back key belongs to the page.
        takePageTag(tag_);
    }
    void keyBackClicked() override {
        // Several open pages can be registered for the key at once; the tag decides which of them
        // answers.
        if (!isCurrentPageTag(tag_)) return;
        ++backs;
        releasePageTag(back_);
        // Comes last, because leaving the parent may drop the last reference, and back_ is still
        // needed in the line before.
        removeFromParent();
    }
    int backs = 0;

private:
    TaggedPage(int tag, int back) : UIPage(0, false), tag_(tag), back_(back) {}
    int tag_, back_;
};
}  // namespace

TEST_F(PageTest, BackKeyGoesOnlyToThePageWhoseTagIsCurrent) {
    uitest::loadUiForms({}, {rowForm(1)});
    CSceneManager* sm = CSceneManager::sharedSceneManager();
    TaggedPage* map = TaggedPage::make(SCENE_MAP, SCENE_START);
    root->popup(map, 0);
    frames(1);
    EXPECT_EQ(sm->m_eCurSceneTag, SCENE_MAP);
    TaggedPage* dialog = TaggedPage::make(SCENE_SETTING, SCENE_MAP);
    map->popup(dialog, 1);
    frames(1);
    EXPECT_EQ(sm->m_eCurSceneTag, SCENE_SETTING);
    EXPECT_EQ(sm->m_ePreSceneTag, SCENE_MAP);
    // Both pages close themselves on the back key; the references keep their counters readable.
    map->retain();
    dialog->retain();
    auto* keys = eng::Director::getInstance()->getKeypadDispatcher();
    // The dialog sets the tag back to SCENE_MAP while it handles this press. If the same press
    // were then passed on to the map, the map would find its own tag current and close too.
    keys->dispatchBack();
    EXPECT_EQ(dialog->backs, 1);
    EXPECT_EQ(map->backs, 0);
    EXPECT_EQ(sm->m_eCurSceneTag, SCENE_MAP);
    EXPECT_TRUE(map->isTouchEnabled()) << "the dialog closed and gave touch back";
    keys->dispatchBack();
    EXPECT_EQ(map->backs, 1);
    EXPECT_EQ(sm->m_eCurSceneTag, SCENE_START);
    map->release();
    dialog->release();
    // The manager outlives the test, so the tags are put back by hand.
    sm->m_eCurSceneTag = sm->m_ePreSceneTag = SCENE_NONE;
}

TEST_F(PageTest, BackKeyReachesTheCurrentPageWhateverTheOrderOfRegistration) {
    uitest::loadUiForms({}, {rowForm(1), rowForm(1, 3)});
    CSceneManager* sm = CSceneManager::sharedSceneManager();
    auto* keys = eng::Director::getInstance()->getKeypadDispatcher();

    // A dialog over the map opened a reward page that returns the tag to the
    // map while the dialog stays open and registered.
    TaggedPage* map = TaggedPage::make(SCENE_MAP, SCENE_START);
    root->popup(map, 0);
    frames(1);
    TaggedPage* dialog = TaggedPage::make(SCENE_SETTING, SCENE_MAP);
    root->popup(dialog, 1);
    frames(1);
    TaggedPage* reward = TaggedPage::make(SCENE_REWARD, SCENE_MAP);
    // Opened through the dialog, which therefore stays open and registered underneath while the
    // reward page holds the tag.
    dialog->popup(reward, 2);
    frames(1);
    map->retain();
    dialog->retain();
    reward->retain();
    keys->dispatchBack();
    EXPECT_EQ(reward->backs, 1);
    EXPECT_EQ(sm->m_eCurSceneTag, SCENE_MAP);
    // The dialog registered after the map, but its tag SCENE_SETTING is not current, so it must
    // let the press go by.
    keys->dispatchBack();
    EXPECT_EQ(map->backs, 1) << "the map's tag is current";
    EXPECT_EQ(dialog->backs, 0);
    // The map and the reward page have closed already; the dialog is still open and has to go
    // before the next part. All three references taken above are given back here.
    for (TaggedPage* p : {map, dialog, reward}) {
        p->removeFromParent();
        p->release();
    }

    // The opener registers after its popup: the level page takes the key for
    // its tag only, so the pause dialog it opened while opening gets it.
    struct LevelPage : public ProbePage {
        using ProbePage::ProbePage;
        void onOpShowReady() override {
            ProbePage::onOpShowReady();
            // Registers for the key without taking the tag, unlike TaggedPage, so the test has to
            // set SCENE_GAME itself.
            registerBackKey(SCENE_GAME);
        }
        void keyBackClicked() override {
            if (isCurrentPageTag(SCENE_GAME)) ++backs;
        }
        int backs = 0;
    };
    sm->m_eCurSceneTag = SCENE_GAME;
    auto* level = new LevelPage(1);  // its blocks open on frame 3
    level->init();
    level->autorelease();
    root->popup(level, 0);
    TaggedPage* pause = TaggedPage::make(SCENE_PAUSE, SCENE_GAME);
    root->popup(pause, 1);
    // The pause dialog has no delay and takes its tag on the first frame; the level page registers
    // on the third. Four frames cover both, with the opener registered last.
    frames(4);
    ASSERT_EQ(level->opShowReady, 1);
    pause->retain();
    keys->dispatchBack();
    EXPECT_EQ(pause->backs, 1);
    EXPECT_EQ(level->backs, 0) << "one press, one page";
    // Closing the pause dialog set the tag back to SCENE_GAME, so the level page answers the
    // second press.
    keys->dispatchBack();
    EXPECT_EQ(level->backs, 1);
    pause->release();
    sm->m_eCurSceneTag = sm->m_ePreSceneTag = SCENE_NONE;
}

// Every way a modal page reaches the screen: the touch it swallows never
// reaches a plain page below it, whatever the order of their registration
// at the same touch priority.
TEST_F(PageTest, ModalPageSwallowsTouchesAtEqualPriorityHoweverItWasOpened) {
    FormDef modal = rowForm(5);
    for (BlockDef& b : modal.blocks) b.top = 700;  // away from the row of the page below
    modal.modal = true;
    // The dialogs choose their form numbers themselves, so all 32 forms are modal except number 0,
    // which is the plain page below.
    std::vector<FormDef> forms(32, modal);
    forms[0] = rowForm(4);
    const char* ways[] = {"root popup", "replaceBy", "confirm dialog", "waiting page", "receive page"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        restart();
        uitest::loadUiForms({}, forms);
        // Stands in for the receive page with a probe on the modal form 1. The factory is static,
        // so it is taken out after the loop.
        UILayer::setRewardPageFactory([](int, int) -> UIPage* { return ProbePage::make(1); });
        ProbePage* below = open(0);
        below->setSequntialTouchArea(0, 4);
        frames(1);
        ASSERT_TRUE(below->isTouchEnabled());
        const std::string w = way;
        if (w == "root popup") {
            root->popup(ProbePage::make(1), 1);
        } else if (w == "replaceBy") {
            // The first page is plain; it is the page replacing it that has to swallow, although
            // it did not come in through the root's popup.
            ProbePage* first = ProbePage::make(0);
            root->popup(first, 1);
            frames(1);
            first->replaceBy(ProbePage::make(1), 1);
        } else if (w == "confirm dialog") {
            root->showConfirmPage(String("Sure?"), nullptr, nullptr);
        } else if (w == "waiting page") {
            root->popup(LoadingPage::create(1), LoadingPage::kZOrder);
        } else {
            root->showReward(3);
        }
        // Half a second lets any opening end, so the page on top is ready when the tap comes.
        frames(30);
        below->touched.clear();
        // This point lies on block 2 of the page below and misses the modal page's blocks, which
        // start 700 from the top, so the touch has to be stopped by the modal page as a whole.
        tap(centreOf(2), centreOf(2));
        EXPECT_TRUE(below->touched.empty()) << "the page below heard a touch the modal page should swallow";
        // Closes the waiting page in the pass that opened one.
        LoadingPage::removeLoadingPage();
    }
    UILayer::setRewardPageFactory(nullptr);
}

TEST_F(PageTest, APageAddedAgainBecomesReadyAgain) {
    uitest::loadUiForms({}, {rowForm(2)});
    ProbePage* p = open(0);
    int readyCalls = 0;
    p->setReadyCallback([&] { ++readyCalls; });
    frames(1);
    ASSERT_TRUE(p->isTouchEnabled());
    // Without a parent nothing else would hold the page; the reference bridges the gap until
    // popup() takes it in again, after which it can be given back.
    p->retain();
    p->removeFromParent();
    EXPECT_FALSE(p->isTouchEnabled());
    root->popup(p, 0);
    p->release();
    frames(1);
    EXPECT_TRUE(p->isTouchEnabled()) << "touch on again after its openings";
    EXPECT_EQ(p->allReady, 2);
    EXPECT_EQ(readyCalls, 2);
    // More frames show that the second showing calls back once, just like the first.
    frames(10);
    EXPECT_EQ(readyCalls, 2) << "once per showing";
}

TEST_F(PageTest, ModalDimmingIsHalfBlackWhateverThePageOpacity) {
    FormDef f = rowForm(2);  // block 1 carries the form settings
    f.modal = true;
    uitest::loadUiForms({}, {f});
    // Stands in for the real renderer and keeps the draw calls for inspection. It is a local
    // object, so the director must let go of it before the test ends.
    enginetest::RecordingRenderer recorder;
    recorder.design = eng::Size(720, 1280);
    eng::Director::getInstance()->setRenderer(&recorder);
    // Includes 0: even a page that is itself fully transparent must still dim what lies below it.
    for (int opacity : {255, 100, 0}) {
        SCOPED_TRACE(opacity);
        ProbePage* p = open(0);
        ASSERT_TRUE(p->isModal());
        p->setOpacity(static_cast<uint8_t>(opacity));
        frames(2);
        int dims = 0;
        for (const auto& call : recorder.calls) {
            // The dimming is recognised as a draw without texture that uses the premultiplied
            // blend; other draws are skipped.
            if (call.texture ||
                !(call.blend == eng::BlendFunc{eng::BlendFactor::One, eng::BlendFactor::OneMinusSrcAlpha}))
                continue;
            ++dims;
            // Alpha 128 of 255 is about one half. Black stays (0, 0, 0) when multiplied by its
            // alpha, so the vertex colour fits the premultiplied blend.
            for (const eng::Vertex& v : call.vertices) EXPECT_EQ(v.color, eng::Color4B(0, 0, 0, 128));
        }
        EXPECT_EQ(dims, 1);
        p->removeFromParent();
    }
    eng::Director::getInstance()->setRenderer(nullptr);
}

TEST_F(PageTest, ConfirmAnswerReturnsThroughBothHooksAndGivesTouchBack) {
    // Enough forms to cover the number the confirm dialog uses for itself, all with the same row
    // of five blocks so that the place of its buttons is known.
    std::vector<FormDef> forms(28, rowForm(5));
    uitest::loadUiForms({}, forms);
    struct Asker : public ProbePage {
        using ProbePage::ProbePage;
        // Answer is declared further down; a member function body inside the class may use it
        // because the whole class is known there.
        void onConfirmCallback(int a, int b, bool ok) override { answers.push_back({a, b, ok}); }
        struct Answer {
            int a, b;
            bool ok;
        };
        std::vector<Answer> answers;
    };
    auto* asker = new Asker(0);
    asker->init();
    asker->autorelease();
    root->popup(asker, 0);
    frames(1);
    // 7 and 8 are handed through unchanged and come back with the answer, so a page can tell its
    // questions apart.
    asker->showConfirmPage(7, 8, String("Sure?"));
    // Touch is off at once, before a frame has run, so the asker cannot react to another tap in
    // the meantime.
    EXPECT_FALSE(asker->isTouchEnabled());
    frames(1);
    tap(centreOf(3), centreOf(3));  // block 3 of the dialog: no
    ASSERT_EQ(asker->answers.size(), 1u);
    EXPECT_EQ(asker->answers[0].a, 7);
    EXPECT_EQ(asker->answers[0].b, 8);
    EXPECT_FALSE(asker->answers[0].ok);
    EXPECT_TRUE(asker->isTouchEnabled());
}

TEST_F(PageTest, RootLayerLoadsSoundsFirstThenAnimationClasses) {
    SoundEffectManager* sem = SoundEffectManager::getInstance();
    // Two names and a matching count give the root layer two sound steps, so its total must be 2
    // plus the steps of the animation classes.
    sem->effectNames = {"sounds/a.ogg", "sounds/b.ogg"};
    sem->effectCount = 2;
    const int classes = ScenesHelper::getInstance()->getStepCount();
    EXPECT_EQ(root->getStepCount(), 2 + classes);
    for (int i = 0; i < root->getStepCount(); ++i) root->stepNext(i);  // must not fail for any step
}

// A page moved and scaled as a whole measures touches in its own space: a
// page at half size around the screen centre has its blocks at half their
// distance from the centre. Moves are measured the same way as presses.
TEST_F(PageTest, LocalTouchPagesMeasureTouchesInTheirOwnSpace) {
    uitest::loadUiForms({}, {rowForm(6)});
    ProbePage* p = open(0);
    // Without this, touches would be measured in screen space, where the blocks of a scaled page
    // are no longer in their original places.
    p->setLocalTouch(true);
    p->setSequntialTouchArea(0, 6);
    p->setScale(0.5f);
    frames(1);
    const eng::Vec2 centre(360, 640);
    // Finds where a block centre appears at half size: block 4 at (450, 1130) is seen at (405,
    // 885), well below the row's unscaled place.
    auto onScreen = [&](int block) { return centre + (centreOf(block) - centre) * 0.5f; };
    // 2 points on the screen are 4 in the page's own space, so the finger stays on block 4 and the
    // move is reported.
    tap(onScreen(4), onScreen(4) + eng::Vec2(2, 0));
    EXPECT_EQ(p->touched, std::vector<int>{4});
    EXPECT_EQ(p->moved, std::vector<int>{4});
    EXPECT_EQ(p->released, std::vector<int>{4});
}
