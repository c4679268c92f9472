/*
 * Covers the nodes that draw a form block: which kind is built, how an opening look gives way to
 * the normal one, and how selection, touch and visibility change them. Each test describes its
 * forms as data and loads them with loadUiForms. It then either builds a look directly with
 * createBlock or createOpToNormalBlock, or pops up a UIPage under the shared UILayer and inspects
 * the node behind a block. Time moves only through frames(), so the number of updates before each
 * check is exact.
 */
#include <gtest/gtest.h>

#include "UiFormFixture.h"
#include "UiTestSupport.h"
#include "anim/AniPlayer.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "ui/BlockLooks.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

using namespace KITE_GAME_LIB;
using uitest::BlockDef;
using uitest::FormDef;

namespace {
// Animation list: 0 = the "uibase" frame animation of the pack, 1 = "effects",
// which has no frame animation and so names the skeletal effect.
const std::vector<std::string> kAnims = {"uibase", "effects"};

// Sets the normal look alone. The opening and selected looks keep BlockDef's defaults until a test
// fills them in.
BlockDef look(int anim, int action) {
    BlockDef b;
    b.normalAnim = anim;
    b.normalAction = action;
    return b;
}

// Returns -100 for null and for nodes that aren't frame animation players. That can't be mistaken
// for -1, which the block data uses for no action.
int actionOf(eng::Node* n) {
    auto* p = dynamic_cast<AniPlayer*>(n);
    return p ? p->getActionId() : -100;
}
}  // namespace

class BlockLooksTest : public uitest::UiTest {
protected:
    void setUpTest() override {
        // The base set-up comes first because the layer is attached to the scene it provides.
        uitest::UiTest::setUpTest();
        root = UILayer::create();
        scene->addChild(root, 1, UILayer::kTag);
    }
    UILayer* root = nullptr;
};

TEST_F(BlockLooksTest, LookKindFollowsTheFormAndTheAnimation) {
    FormDef f;
    // In order: an action with a single item, one that needs a player, a skeletal animation, no
    // animation and no action. The last two give no node.
    f.blocks = {look(0, 0), look(0, 32), look(1, 3), look(-1, 0), look(0, -1)};
    uitest::loadUiForms(kAnims, {f});
    eng::Node* still = createBlock(0, 0, false, true);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(dynamic_cast<AniPlayer*>(still), nullptr) << "one item: a still picture";
    EXPECT_EQ(actionOf(createBlock(0, 1, false, true)), 32);
    auto* skel = dynamic_cast<eng::SkeletonAnimation*>(createBlock(0, 2, false, true));
    ASSERT_NE(skel, nullptr);
    EXPECT_EQ(skel->getCurrent(0)->animation, skel->getSkeletonData()->animationAt(3));
    EXPECT_TRUE(skel->getCurrent(0)->loop);
    EXPECT_EQ(createBlock(0, 3, false, true), nullptr);
    EXPECT_EQ(createBlock(0, 4, false, true), nullptr);
    EXPECT_EQ(createBlock(0, 1, true, true), nullptr) << "no selected look on a plain block";
}

// Opening action 120 lasts 6 × 4 = 24 updates, so it still shows after 23 and is replaced on the
// next. Block 1 has no normal action to turn into, so its node leaves the parent at that moment.
TEST_F(BlockLooksTest, OpeningLookTurnsIntoTheNormalLookOrGoes) {
    FormDef f;
    BlockDef b = look(0, 5);
    b.openAnim = 0;
    b.openAction = 120;  // six items of four updates
    f.blocks = {b, b};
    f.blocks[1].normalAction = -1;
    uitest::loadUiForms(kAnims, {f});
    eng::Node* holder = eng::Node::create();
    scene->addChild(holder);
    eng::Node* a = createOpToNormalBlock(0, 0);
    eng::Node* gone = createOpToNormalBlock(0, 1);
    holder->addChild(a);
    holder->addChild(gone);
    // The parent gives up this node when the opening ends. The extra reference keeps it valid for
    // the getParent() check and is released right after.
    gone->retain();
    EXPECT_EQ(actionOf(a), 120);
    frames(23);
    EXPECT_EQ(actionOf(a), 120);
    frames(1);
    EXPECT_EQ(actionOf(a), 5);
    EXPECT_EQ(gone->getParent(), nullptr);
    gone->release();
    frames(30);
    EXPECT_EQ(actionOf(a), 5) << "the switch happens once";
}

TEST_F(BlockLooksTest, SkeletalOpeningWithoutANormalLookGoesWhenItEnds) {
    FormDef f;
    BlockDef b = look(1, 2);
    // The same two outcomes as for frame animations, but the end now depends on the skeleton's own
    // animation length and not on a count of items.
    b.openAnim = 1;  // "effects": skeletal
    b.openAction = 0;
    f.blocks = {b, b};
    f.blocks[1].normalAction = -1;
    uitest::loadUiForms(kAnims, {f});
    eng::Node* holder = eng::Node::create();
    scene->addChild(holder);
    auto* stays = dynamic_cast<eng::SkeletonAnimation*>(createOpToNormalBlock(0, 0));
    auto* goes = dynamic_cast<eng::SkeletonAnimation*>(createOpToNormalBlock(0, 1));
    ASSERT_NE(stays, nullptr);
    ASSERT_NE(goes, nullptr);
    holder->addChild(stays);
    holder->addChild(goes);
    goes->retain();
    const float opening = goes->getSkeletonData()->animationAt(0)->duration;
    // Turns the length in seconds into updates at 60 a second. The cast drops the fraction, and
    // the five extra frames carry the test safely past the end.
    frames(static_cast<int>(opening * 60.f) + 5);
    EXPECT_EQ(goes->getParent(), nullptr) << "normal look -1: the look leaves with its opening";
    EXPECT_EQ(stays->getParent(), holder);
    EXPECT_EQ(stays->getCurrent(0)->animation, stays->getSkeletonData()->animationAt(2));
    goes->release();
}

// Walks one block through its status changes, where 0 is normal, 1 pressed and 2 selected. Every
// step starts from the status the previous one left, so the order of calls matters.
TEST_F(BlockLooksTest, SelectedStatusTable) {
    FormDef f;
    BlockDef b = look(0, 32);
    b.selectedAnim = 0;
    b.selectedAction = 33;
    b.top = 100;
    f.blocks = {b};
    uitest::loadUiForms(kAnims, {f});
    UIPage* p = UIPage::create(0, false);
    root->popup(p, 0);
    frames(1);
    EXPECT_EQ(actionOf(p->getNodeBaseIn(0)), 32);

    p->setBlockSelectedStatus(0, 1, true);  // 0 -> 1: the pressed look
    EXPECT_EQ(actionOf(p->getNodeBaseIn(0)), 33);
    EXPECT_EQ(p->getPressedLookBlocks(), std::vector<int>{0});
    // Keeping the pointer lets the next steps tell a node that was left in place from a new one
    // showing the same action.
    eng::Node* pressed = p->getNodeBaseIn(0);
    p->setBlockSelectedStatus(0, 1, true);  // 1 -> 1: nothing
    EXPECT_EQ(p->getNodeBaseIn(0), pressed);
    // Pressed and selected share one look, so the node stays. Only the status and the list of
    // pressed blocks change.
    p->setBlockSelectedStatus(0, 2, true);  // 1 -> 2: restart, leave the pressed list
    EXPECT_EQ(p->getNodeBaseIn(0), pressed);
    EXPECT_TRUE(p->getPressedLookBlocks().empty());
    EXPECT_EQ(p->getBlockStatus(0), 2);
    p->setBlockSelectedStatus(0, 0, true);  // 2 -> 0: the normal look again
    EXPECT_EQ(actionOf(p->getNodeBaseIn(0)), 32);
    p->setBlockSelectedStatus(0, 0, true);   // 0 -> 0: nothing
    // The last argument decides whether the selected look loops. With false the player is created
    // but doesn't repeat.
    p->setBlockSelectedStatus(0, 2, false);  // 0 -> 2: selected look, not looping
    auto* sel = dynamic_cast<AniPlayer*>(p->getNodeBaseIn(0));
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->getActionId(), 33);
    EXPECT_FALSE(sel->isLoop());
}

TEST_F(BlockLooksTest, TouchShowsThePressedLookUntilTheFingerLifts) {
    FormDef f;
    BlockDef b = look(0, 32);
    b.selectedAnim = 0;
    b.selectedAction = 33;
    b.top = 100;  // screen centre of the block: (50, 1130)
    f.blocks = {b};
    uitest::loadUiForms(kAnims, {f});
    UIPage* p = UIPage::create(0, false);
    p->setTouchArea(1, 0);
    root->popup(p, 0);
    frames(1);
    auto* td = eng::Director::getInstance()->getTouchDispatcher();
    td->touchBegan(1, {50, 1130});
    EXPECT_EQ(actionOf(p->getNodeBaseIn(0)), 33);
    EXPECT_EQ(p->getBlockStatus(0), 1);
    // The finger leaves the block before it lifts, so the pressed look has to be cleared even
    // though the touch ends elsewhere. The id 1 ties the three calls to one finger.
    td->touchMoved(1, {300, 600});
    td->touchEnded(1, {300, 600});
    EXPECT_EQ(actionOf(p->getNodeBaseIn(0)), 32);
    EXPECT_EQ(p->getBlockStatus(0), 0);
}

// A hidden block keeps its node, but its animation stands still, for players and skeletons alike.
// Showing the block again lets the player run on.
TEST_F(BlockLooksTest, HiddenBlocksStopTheirPlayers) {
    uitest::loadUiForms(kAnims, {FormDef{{look(0, 32), look(1, 1)}}});
    UIPage* p = UIPage::create(0, false);
    root->popup(p, 0);
    frames(1);
    auto* player = dynamic_cast<AniPlayer*>(p->getNodeBaseIn(0));
    ASSERT_NE(player, nullptr);
    p->setIsBlockVisible(0, false);
    p->setIsBlockVisible(1, false);
    // Item and tick together give the player's exact position. The tick alone starts again with
    // every item, so it could match by chance.
    int item = player->getItem(), tick = player->getTick();
    frames(20);
    EXPECT_EQ(player->getItem(), item);
    EXPECT_EQ(player->getTick(), tick);
    auto* skel = dynamic_cast<eng::SkeletonAnimation*>(p->getNodeBaseIn(1));
    ASSERT_NE(skel, nullptr);
    // Skeletal looks have no item or tick, so the time of the track is compared instead.
    float t = skel->getCurrent(0)->time;
    frames(10);
    EXPECT_FLOAT_EQ(skel->getCurrent(0)->time, t);
    p->setIsBlockVisible(0, true);
    frames(20);
    EXPECT_TRUE(player->getItem() != item || player->getTick() != tick);
}
