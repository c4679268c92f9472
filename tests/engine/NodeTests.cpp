/*
 * Checks how the scene graph draws, cascades opacity and colour, converts coordinates, runs enter
 * and exit hooks, replaces scenes and orders the work of one frame. Tests build small trees, then
 * either call visit with a recording renderer or step the director with frames. Order is read from
 * strings: Named nodes append to the shared log when drawn and also when they enter or leave, so a
 * test clears the log after building its tree and before the step it measures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/scene/LayerColor.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;

namespace {

// Draws nothing; notes its name when drawn.
class Named : public Node {
public:
    // The node keeps the pointer to out without owning it, so the string must outlive the node,
    // its exit hook included. After autorelease the caller holds no reference: a node that no
    // parent takes is deleted when the pool drains.
    static Named* create(std::string name, std::string* out) {
        auto* n = new Named();
        n->_label = std::move(name);
        n->_log = out;
        n->autorelease();
        return n;
    }
    // Drawing logs the bare name, while the hooks put +, * or - before it, so one string can show
    // both kinds of event.
    void draw(Renderer&, const AffineTransform&, uint8_t) override { *_log += _label; }
    void onEnter() override {
        // The base call enters the children, so a child's note lands before its parent's: "+c+p".
        Node::onEnter();
        *_log += "+" + _label;
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        *_log += "*" + _label;
    }
    // Logged before the base call, which passes the exit on to the children, so here the parent's
    // note comes first: "-p-c".
    void onExit() override {
        *_log += "-" + _label;
        Node::onExit();
    }

private:
    std::string _label;
    // Null until create sets it, and the draw and hook overrides use it unchecked, so a Named must
    // be made through create.
    std::string* _log = nullptr;
};

// Converted points pass through float products and sums, so they are compared within 1e-3 on each
// axis, not for equality.
void expectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << "x";
    EXPECT_NEAR(got.y, want.y, 1e-3) << "y";
}

// Outlives the tests' nodes, which still drawLog their exit when the fixture resets.
std::string drawLog;

}  // namespace

TEST_F(EngineTest, ZOrderIsStableAndDrawsNegativeChildrenFirst) {
    drawLog.clear();
    RecordingRenderer r;
    Named* root = Named::create("R", &drawLog);
    scene->addChild(root);
    const std::pair<const char*, int> kids[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}, {"f", 0}};
    Node* a = nullptr;
    for (auto [name, z] : kids) {
        Node* kid = Named::create(name, &drawLog);
        // Keeps the first child, "a", for the reordering below.
        if (!a) a = kid;
        root->addChild(kid, z);
    }
    // Adding nodes to the running scene has logged their enter hooks; without this the draw string
    // would follow them.
    drawLog.clear();
    root->visit(r, AffineTransform::identity());
    // b and e have z -1 and draw before the parent's own R; then come a, c and f at 0 in insertion
    // order, then d at 1.
    EXPECT_EQ(drawLog, "beRacfd");

    // A new z (even the same one) puts the child after its equal-z siblings.
    a->setLocalZOrder(0);
    drawLog.clear();
    root->visit(r, AffineTransform::identity());
    EXPECT_EQ(drawLog, "beRcfad");

    // Many equal z values keep insertion order after repeated sorts.
    Named* flat = Named::create("F", &drawLog);
    scene->addChild(flat);
    std::string expected = "F";
    // Short lists can come out in order even from an unstable sort, so forty equal children are
    // used. Names run A to Z, then A to N.
    for (int i = 0; i < 40; ++i) {
        std::string name(1, static_cast<char>('A' + (i % 26)));
        flat->addChild(Named::create(name, &drawLog), 5);
        expected += name;
    }
    drawLog.clear();
    flat->visit(r, AffineTransform::identity());
    // The new child belongs before the forty others, so the list has to be put in order again. It
    // is a plain Node and logs nothing, which leaves the expected string as it was.
    flat->addChild(Node::create(), -3);
    drawLog.clear();
    flat->visit(r, AffineTransform::identity());
    EXPECT_EQ(drawLog, expected);
}

TEST_F(EngineTest, InvisibleNodesAndTheirChildrenAreNotDrawn) {
    drawLog.clear();
    RecordingRenderer r;
    Named* p = Named::create("P", &drawLog);
    p->addChild(Named::create("c", &drawLog));
    scene->addChild(p);
    p->setVisible(false);
    drawLog.clear();
    // The child is itself visible, so an empty log shows that the walk stops at the hidden parent.
    scene->visit(r, AffineTransform::identity());
    EXPECT_EQ(drawLog, "");
}

TEST_F(EngineTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = addNode();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // off by default

    parent->setCascadeOpacityEnabled(true);
    // Own value times the parent's displayed value over 255: 128 * 128 / 255 = 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    // The grandchild's own value is 255, so it shows the child's displayed 64 and not the child's
    // own 128.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    EXPECT_EQ(child->getOpacity(), 128);  // own value kept
    parent->setOpacity(255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    // A child added later picks up the cascade at once.
    Node* late = Node::create();
    parent->setOpacity(51);
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 51);
    late->removeFromParentAndCleanup(false);

    parent->setColor(Color3B(255, 128, 0));
    parent->setCascadeColorEnabled(true);
    // Set after the cascade is on, so setColor must mix in the parent's colour itself: white times
    // (255, 128, 0) over 255 gives (255, 128, 0).
    child->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 255, 255));
}

TEST_F(EngineTest, CoordinateConversionAndBoundingBox) {
    Node* parent = addNode(Vec2(100, 200));
    parent->setScale(2.f);
    Node* child = Node::create();
    parent->addChild(child);
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);

    // Anchor at the centre: the content's centre sits on the position.
    expectNear(child->convertToWorldSpace(Vec2(20, 10)), Vec2(120, 220));
    // The corner lies (-20, -10) from the anchor, so at (-10, 0) in the parent; doubled and moved
    // by (100, 200) it is (80, 200).
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(80, 200));
    expectNear(child->convertToNodeSpace(Vec2(120, 220)), Vec2(20, 10));
    // The AR form measures from the anchor point instead of the lower-left corner, hence zero at
    // the centre.
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 220)), Vec2(0, 0));

    // 90 degrees is clockwise on a y-up screen: local +x points down.
    child->setRotation(90.f);
    // (10, 0) turns to (0, -10); adding the position gives (10, 0) in the parent, and scale 2 plus
    // (100, 200) gives (120, 200).
    expectNear(child->convertToWorldSpaceAR(Vec2(10, 0)), Vec2(120, 200));
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 10)), Vec2(140, 220));
    // The 40 by 20 content turned a quarter becomes 20 by 40 around (10, 10): x from 0 to 20, y
    // from -10 to 30.
    Rect box = child->getBoundingBox();  // in the parent's space, unscaled
    EXPECT_NEAR(box.origin.x, 0.f, 1e-3);
    EXPECT_NEAR(box.origin.y, -10.f, 1e-3);
    EXPECT_NEAR(box.size.width, 20.f, 1e-3);
    EXPECT_NEAR(box.size.height, 40.f, 1e-3);

    // Round trip through an uneven scale and a rotation.
    child->setScaleX(3.f);
    // A negative scale mirrors the axis, so the inverse has to keep the sign as well as the size.
    child->setScaleY(-0.5f);
    child->setRotation(33.f);
    for (Vec2 p : {Vec2(0, 0), Vec2(7, -3), Vec2(123, 45)})
        expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);
}

TEST_F(EngineTest, QuarterTurnsAreExactAndOtherAnglesStayTrigonometric) {
    // A quarter turn in float trigonometry leaves cos at -4.4e-8: a hair off
    // upright, which the renderer then draws as a general turn.
    struct Case {
        float degrees;
        float c, s;  // cos and sin of the turn, y up (clockwise is negative)
    } cases[] = {{90.f, 0.f, -1.f},  {180.f, -1.f, 0.f}, {270.f, 0.f, 1.f}, {-90.f, 0.f, 1.f},
                 {450.f, 0.f, -1.f}, {-540.f, -1.f, 0.f}, {360.f, 1.f, 0.f}};
    Node* n = Node::create();
    n->setScale(2.f, 3.f);
    // Angles beyond one turn and negative ones must land on the same exact values: 450 acts as 90,
    // and -540 as 180.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        n->setRotation(k.degrees);
        const AffineTransform t = n->getNodeToParentTransform();
        // Compared for equality, with no tolerance; a zero of either sign passes. At 90 degrees a,
        // b, c, d are 0, -2, 3, 0, and the unequal scales 2 and 3 would show a swapped axis.
        EXPECT_EQ(t.a, 2.f * k.c);
        EXPECT_EQ(t.b, 2.f * k.s);
        EXPECT_EQ(t.c, -3.f * k.s);
        EXPECT_EQ(t.d, 3.f * k.c);
    }
    n->setRotation(30.f);
    const AffineTransform t = n->getNodeToParentTransform();
    // Positive rotation is clockwise, so the angle is negated for the usual y-up formulas: a is
    // about 1.732 and b about -1.
    EXPECT_NEAR(t.a, 2.f * std::cos(-30.0 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR(t.b, 2.f * std::sin(-30.0 * M_PI / 180.0), 1e-6);
}

TEST_F(EngineTest, EnterAndExitHooksFollowTheRunningScene) {
    drawLog.clear();
    Named* p = Named::create("p", &drawLog);
    p->addChild(Named::create("c", &drawLog));
    // Neither node is under a running scene yet, so adding c to p calls no hook.
    EXPECT_EQ(drawLog, "");
    scene->addChild(p);
    // The whole subtree enters before any node hears that the transition finished.
    EXPECT_EQ(drawLog, "+c+p*c*p");
    EXPECT_TRUE(p->isRunning());
    drawLog.clear();
    p->removeFromParent();
    EXPECT_EQ(drawLog, "-p-c");
}

TEST_F(EngineTest, ChildrenByTagAndRemoveAll) {
    Node* p = addNode();
    Node* a = Node::create();
    p->addChild(a, 0, 11);
    p->addChild(Node::create(), 0, 12);
    EXPECT_EQ(p->getChildByTag(11), a);
    Node* preset = Node::create();
    preset->setLocalZOrder(-4);
    preset->setTag(13);
    // Called without z or tag, addChild keeps those already set on the node.
    p->addChild(preset);
    EXPECT_EQ(preset->getLocalZOrder(), -4);
    EXPECT_EQ(p->getChildByTag(13), preset);
    EXPECT_EQ(p->getChildByTag(99), nullptr);
    EXPECT_EQ(a->getParent(), p);
    // A node with a parent is not added twice.
    addNode()->addChild(a);
    EXPECT_EQ(a->getParent(), p);
    p->removeChildByTag(12);
    // Three children, tagged 11, 12 and 13, less the one removed.
    EXPECT_EQ(p->getChildrenCount(), 2u);
    p->removeAllChildren();
    EXPECT_EQ(p->getChildrenCount(), 0u);
}

TEST_F(EngineTest, SceneReplacementHappensAtTheNextFrame) {
    drawLog.clear();
    Scene* next = Scene::create();
    next->addChild(Named::create("n", &drawLog));
    scene->addChild(Named::create("o", &drawLog));
    // The counter is static and so shared between tests; it is zeroed just before the node it has
    // to follow is made.
    enginetest::TrackedNode::alive = 0;
    Node* busy = enginetest::TrackedNode::create();
    scene->addChild(busy);
    busy->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    busy->schedule([](float) {}, "tick");
    drawLog.clear();
    Director::getInstance()->replaceScene(next);
    // replaceScene only notes the request; the running scene is still the old one until a frame
    // runs.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // The old scene leaves before the new one enters.
    EXPECT_EQ(drawLog, "-o+n*n");
    // The old scene is cleaned up: its endless action no longer keeps its node alive.
    frames(1);
    EXPECT_EQ(enginetest::TrackedNode::alive, 0);
}

TEST_F(EngineTest, LayerColorDrawsItsRectangleThroughTheRenderer) {
    RecordingRenderer r;
    Director::getInstance()->setRenderer(&r);
    // The recorder's size is filled only by setDesignSize, so this shows that setRenderer passes
    // the design size on.
    EXPECT_EQ(r.design, Size(720, 1280));
    Node* holder = addNode(Vec2(10, 20));
    holder->setCascadeOpacityEnabled(true);
    holder->setOpacity(128);
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 200));
    // Created from a colour alone, the layer takes the full design size.
    EXPECT_EQ(dim->getContentSize(), Size(720, 1280));
    dim->changeWidthAndHeight(100, 50);
    dim->setBlendFunc(BlendFunc::additive());
    holder->addChild(dim);
    frames(1);
    ASSERT_EQ(r.calls.size(), 1u);
    // beginFrame empties the list, so this call belongs to the latest frame.
    const auto& call = r.calls[0];
    EXPECT_EQ(call.texture, nullptr);
    EXPECT_EQ(call.blend, BlendFunc::additive());
    ASSERT_EQ(call.vertices.size(), 4u);
    EXPECT_EQ(call.indices.size(), 6u);
    expectNear(call.vertices[0].pos, Vec2(10, 20));
    // Vertex 2 is the corner opposite vertex 0: (10 + 100, 20 + 50).
    expectNear(call.vertices[2].pos, Vec2(110, 70));
    EXPECT_EQ(call.vertices[1].color, Color4B(0, 0, 0, 100));  // 200 * 128 / 255
    dim->setVisible(false);
    frames(1);
    EXPECT_TRUE(r.calls.empty());
    // The second frame did run, so the empty list comes from the hidden layer.
    EXPECT_EQ(r.frames, 2);
}

TEST_F(EngineTest, OneFrameRunsUpdatesTimersActionsThenDrawsThenDrains) {
    struct Probe : public Node {
        std::string* out;
        void update(float) override { *out += "U"; }
        void draw(Renderer&, const AffineTransform&, uint8_t) override { *out += "D"; }
    };
    std::string order;
    RecordingRenderer r;
    Director::getInstance()->setRenderer(&r);
    auto* p = new Probe();
    p->out = &order;
    p->autorelease();
    scene->addChild(p);
    p->scheduleUpdate();
    p->schedule([&](float) { order += "T"; }, "t");
    // The zero delay makes each round of the endless sequence end within one frame, so "A" appears
    // once a frame.
    p->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.f), CallFunc::create([&] { order += "A"; }))));
    enginetest::TrackedNode::alive = 0;
    p->scheduleOnce(
        [&](float) {
            // Made and dropped during the frame: deleted when the frame ends.
            enginetest::TrackedNode::create();
        },
        0.f, "temp");
    frames(1);
    EXPECT_EQ(order, "UTAD");
    EXPECT_EQ(enginetest::TrackedNode::alive, 0);
    frames(1);
    EXPECT_EQ(order, "UTADUTAD");
    // The callbacks refer to this test's locals, which are gone by the time the fixture resets, so
    // timers and actions are dropped first.
    p->unscheduleAllCallbacks();
    p->stopAllActions();
}
