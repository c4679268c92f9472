/*
 * Runs actions on nodes for an exact number of frames and checks where the node stands, what was
 * called and when the action ended. A default frame is 1/60 s, so a duration times 60 gives the
 * frame on which an action must end, and many tests look one frame before it and again on it.
 * Progress is observed through the node's properties, through a probe action that records its
 * calls, and through callbacks that append letters to a string. Those strings and logs are locals
 * reached by reference or pointer, so they must outlive the actions that write to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::TrackedNode;

namespace {

// A game-style timed action that records what the engine calls.
class Probe : public ActionInterval {
public:
    // The probe starts with one reference, which the autorelease pool drops. A test that reads the
    // probe after its action has ended must therefore call retain() first and release() when
    // finished.
    static Probe* create(float d, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->initWithDuration(d);
        p->_log = log;
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _log->push_back("start");
    }
    // Stores each progress value it is given, so the length of ts is the number of updates
    // received, and its last entry is the value the action ended on.
    void update(float t) override {
        last = t;
        ts.push_back(t);
    }
    void stop() override {
        _log->push_back("stop");
        ActionInterval::stop();
    }
    // Starts outside the 0 to 1 range, so a probe that was never updated can't be mistaken for one
    // that was updated with 0.
    float last = -1.f;
    std::vector<float> ts;

private:
    // Not owned. stop() writes through it, so the log must still exist when the engine stops the
    // probe, which may be as late as the clean-up of the node.
    std::vector<std::string>* _log = nullptr;
};

// The string is captured by reference and must outlive the action. The character is copied, so the
// order of letters in the string gives the order in which the callbacks ran.
CallFunc* note(std::string& out, char c) {
    return CallFunc::create([&out, c] { out += c; });
}

}  // namespace

TEST_F(EngineTest, IntervalTimingAtSixtyFrames) {
    Node* n = addNode();
    n->runAction(MoveTo::create(1.f, Vec2(60, 0)));
    // 30 of 60 frames is half the move, so x is 60 * 0.5 = 30. The tolerance allows for rounding
    // in the summed frame times.
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
    // After 59 frames the move is at about x = 59 and must still count as running. An end test
    // that is too generous would finish it here, one frame early.
    frames(29);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_LT(n->getPositionX(), 60.f);
    frames(1);  // the 60th frame ends it, landing exactly
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPosition(), Vec2(60, 0));
}

TEST_F(EngineTest, SubclassedIntervalGetsStartUpdateStopAndLastTExactlyOne) {
    std::vector<std::string> log;
    Node* n = addNode();
    Probe* p = Probe::create(0.1f, &log);
    // The node's hold on the action ends when the action does, and the pool drains each frame, so
    // without this reference the reads of p below would touch a deleted object.
    p->retain();
    n->runAction(p);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // Four frames more than the action needs. They show that stop is logged a single time and that
    // no update arrives after the end.
    frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(p->last, 1.f);
    EXPECT_EQ(p->ts.size(), 6u);  // 0.1 s = 6 frames
    EXPECT_TRUE(p->isDone());
    p->release();
}

TEST_F(EngineTest, EasingsEndExactlyOnOneAndStartOnZero) {
    using Make = std::function<ActionInterval*(ActionInterval*)>;
    // The table holds factories and not finished actions, because each easing is built twice: once
    // around a probe and once around a move.
    const std::vector<std::pair<const char*, Make>> easings = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 3.f); }},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
    };
    for (const auto& [name, make] : easings) {
        SCOPED_TRACE(name);
        std::vector<std::string> log;
        Probe* p = Probe::create(0.5f, &log);
        p->retain();
        Node* n = addNode();
        // The easing wraps the probe, so ts receives the eased values and not the linear progress.
        n->runAction(make(p));
        // 0.5 s is 30 frames. The ten extra ones would show up in ts as further updates if the
        // easing ran on past its end.
        frames(40);
        ASSERT_FALSE(p->ts.empty());
        // Compared exactly on purpose. The plain exponential-out curve 1 - 2^(-10t) gives 1 -
        // 1/1024 at t = 1, so a node driven by it would stop just short of its goal unless the end
        // is treated specially.
        EXPECT_EQ(p->ts.back(), 1.f);
        EXPECT_EQ(p->ts.size(), 30u);
        p->release();
        // A node moved with the easing lands exactly on its end point.
        Node* m = addNode(Vec2(5, 5));
        // Both coordinates can be held exactly in a float, so the equality below does not depend
        // on how the constants are rounded. The move takes 15 frames of the 20 that are run.
        m->runAction(make(MoveTo::create(0.25f, Vec2(123.5f, -7.25f))));
        frames(20);
        EXPECT_EQ(m->getPosition(), Vec2(123.5f, -7.25f));
    }
}

TEST(Easing, KnownMidpoints) {
    struct Case {
        const char* name;
        ActionEase* ease;
        float t, expected;
    };
    // Only fills the place of the wrapped action. The curves are evaluated by calling ease()
    // directly, with no target and no frames.
    auto inner = [] { return DelayTime::create(1.f); };
    // Worked values: in 0.5^2 = 0.25; out 0.25^(1/2) = 0.5; in-out below the middle (2 * 0.25)^2 /
    // 2 = 0.125, and above it 1 - (2 - 1.5)^2 / 2 = 0.875. The second bounce arc is 7.5625 * (0.5
    // - 1.5/2.75)^2 + 0.75 = 0.765625. The exponential pair uses 2^-5 = 1/32. Bounce has one
    // sample in its first arc, one in its second and one near the end, since each arc has its own
    // offsets.
    const Case cases[] = {
        {"in^2", EaseIn::create(inner(), 2.f), 0.5f, 0.25f},
        {"out^2", EaseOut::create(inner(), 2.f), 0.25f, 0.5f},
        {"inout^2 lower", EaseInOut::create(inner(), 2.f), 0.25f, 0.125f},
        {"inout^2 upper", EaseInOut::create(inner(), 2.f), 0.75f, 0.875f},
        {"bounce first arc", EaseBounceOut::create(inner()), 0.2f, 7.5625f * 0.04f},
        {"bounce second arc", EaseBounceOut::create(inner()), 0.5f, 0.765625f},
        {"bounce near end", EaseBounceOut::create(inner()), 0.99f, 0.993881f},
        {"expo out", EaseExponentialOut::create(inner()), 0.5f, 1.f - 1.f / 32.f},
        {"expo in", EaseExponentialIn::create(inner()), 0.5f, 1.f / 32.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-4);
    }
}

TEST_F(EngineTest, SequenceRunsInstantsInOrderOnceEach) {
    std::string out;
    Node* n = addNode();
    // This call closes its list with nullptr while the next tests leave it out; create() has to
    // accept both forms.
    n->runAction(Sequence::create(note(out, 'a'), note(out, 'b'), note(out, 'c'), nullptr));
    // Instant actions take no time, so the whole sequence must finish within a single frame and
    // not spend one frame on each step. The five frames after it show that nothing is called
    // again.
    frames(1);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(5);
    EXPECT_EQ(out, "abc");
}

TEST_F(EngineTest, SequenceTimesEachStepAndCallsBackAtItsPlace) {
    std::string out;
    Node* n = addNode();
    // The timeline in frames: the delay fills 1 to 30, '1' is called on 30, the move fills 31 to
    // 60, and '2' and '3' are both called on 60.
    n->runAction(Sequence::create(DelayTime::create(0.5f), note(out, '1'), MoveBy::create(0.5f, Vec2(30, 0)),
                                  note(out, '2'), note(out, '3')));
    frames(29);
    EXPECT_EQ(out, "");
    frames(1);
    EXPECT_EQ(out, "1");
    // The callback and the start of the move fall on the same frame, but the move has had no time
    // yet, so x is still 0.
    EXPECT_NEAR(n->getPositionX(), 0.f, 1e-3);
    // 15 of the move's 30 frames, hence half of 30.
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3);
    frames(14);
    EXPECT_EQ(out, "1");
    frames(1);
    EXPECT_EQ(out, "123");
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, SequenceSkippingSeveralStepsInOneLongFrameStillRunsThemAll) {
    std::string out;
    Node* n = addNode();
    n->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), note(out, 'a'), MoveBy::create(0.1f, Vec2(0, 10)),
                                  note(out, 'b'), DelayTime::create(1.f)));
    // One frame of 0.5 s jumps over both moves, which end at 0.2 s, and lands inside the delay.
    // Each skipped step must still be started and brought to its end in order; otherwise x or y
    // would stay at 0 or a letter would be lost.
    frames(1, 0.5f);
    EXPECT_EQ(out, "ab");
    EXPECT_NEAR(n->getPosition().x, 10.f, 1e-4);
    EXPECT_NEAR(n->getPosition().y, 10.f, 1e-4);
}

TEST_F(EngineTest, SpawnRunsTogetherAndEachChildEndsOnce) {
    std::string out;
    Node* n = addNode();
    n->setOpacity(0);
    auto* spawn = Spawn::create(
        std::vector<FiniteTimeAction*>{note(out, 'x'), MoveBy::create(0.5f, Vec2(50, 0)), FadeIn::create(1.f),
                                       Sequence::create(DelayTime::create(0.25f), note(out, 'y'))});
    // A spawn lasts as long as its longest child: the largest of 0, 0.5, 1 and 0.25 s.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    n->runAction(spawn);
    frames(1);
    EXPECT_EQ(out, "x");
    // Now at 0.5 s: 'y' came at 0.25 s, the move has just ended, and the fade is halfway, 255 *
    // 0.5 = 127.5, so either rounding is accepted.
    frames(29);
    EXPECT_EQ(out, "xy");
    EXPECT_NEAR(n->getPositionX(), 50.f, 1e-4);
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    // The shorter children ended long before the spawn does. The unchanged string shows that their
    // callbacks are not run again while the fade goes on.
    frames(30);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(out, "xy");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, RepeatCountsAndRestartsItsAction) {
    std::string out;
    Node* n = addNode();
    // One pass is 0.1 s or 6 frames, so the dots come on frames 6, 12 and 18. MoveBy is relative
    // and must take a new starting point on each pass, which gives 3 * 10 = 30.
    n->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), note(out, '.')), 3));
    frames(17);
    EXPECT_EQ(out, "..");
    frames(1);
    EXPECT_EQ(out, "...");
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
    frames(10);
    EXPECT_EQ(out, "...");

    std::string instant;
    // An action without duration is repeated within one frame: all four calls come at once and not
    // one per frame.
    n->runAction(Repeat::create(note(instant, 'i'), 4));
    frames(1);
    EXPECT_EQ(instant, "iiii");

    std::string none;
    // A count of zero must not run the action even once.
    n->runAction(Repeat::create(note(none, 'n'), 0));
    frames(2);
    EXPECT_EQ(none, "");
}

TEST_F(EngineTest, RepeatForeverLoopsWithoutDrift) {
    int count = 0;
    Node* n = addNode();
    // A pass is 15 frames, so 60 frames give 4 calls and 600 more give 40. Time left over from one
    // pass has to count towards the next; if it were dropped, the total could fall behind over so
    // many passes.
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++count; }))));
    frames(60);
    EXPECT_EQ(count, 4);
    frames(600);
    EXPECT_EQ(count, 44);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(EngineTest, SpeedScalesTime) {
    Node* n = addNode();
    n->runAction(Speed::create(MoveBy::create(1.f, Vec2(60, 0)), 2.f));
    // 15 frames are 0.25 s, doubled to 0.5 s of the inner move, hence half of 60. The whole second
    // is used up after 30 frames.
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
    frames(15);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    // Sped-up squash-and-stretch: five steps of 0.8 s at x1.5.
    auto* seq = Sequence::create(ScaleTo::create(0.28f, 0.81f, 1.25f), ScaleTo::create(0.02f, 0.81f, 1.26f),
                                 ScaleTo::create(0.07f, 0.86f, 1.34f), ScaleTo::create(0.23f, 1.18f, 0.9f),
                                 ScaleTo::create(0.2f, 1.f, 1.f));
    n->runAction(Speed::create(seq, 1.5f));
    // 31 frames at 1.5 times speed cover 0.775 s of the 0.8 s, so the sequence is still in its
    // last step.
    frames(31);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);  // 0.8 s / 1.5 = 32 frames
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getScaleX(), 1.f);
    EXPECT_EQ(n->getScaleY(), 1.f);
}

TEST_F(EngineTest, BezierAndJumpFollowTheirCurvesAndLandExactly) {
    Node* a = addNode(Vec2(100, 100));
    // The first two points are the controls and the third is the end, all relative to the start at
    // (100, 100). The curve therefore ends at (200, 100).
    BezierConfig c{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)};
    a->runAction(BezierBy::create(1.f, c));
    frames(30);
    // Cubic midpoint: 3/8 (c1 + c2) + 1/8 end.
    EXPECT_NEAR(a->getPositionX(), 100 + 37.5f + 12.5f, 1e-2);
    // By the same formula, y rises by 3/8 * (100 + 100) + 1/8 * 0 = 75.
    EXPECT_NEAR(a->getPositionY(), 100 + 75.f, 1e-2);
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(200, 100));

    Node* b = addNode(Vec2(10, 10));
    // The To form takes absolute points, so the node ends on (333, 77) itself and its start at
    // (10, 10) is not added.
    b->runAction(BezierTo::create(0.5f, BezierConfig{Vec2(50, 300), Vec2(300, 300), Vec2(333, 77)}));
    frames(30);
    EXPECT_EQ(b->getPosition(), Vec2(333, 77));

    Node* j = addNode(Vec2(0, 0));
    // Two hops in 60 frames make 30 frames each: the first peak is on frame 15, a quarter of the
    // way across, and the first landing on frame 30.
    j->runAction(JumpBy::create(1.f, Vec2(100, 0), 50.f, 2));
    frames(15);  // top of the first hop
    EXPECT_NEAR(j->getPositionX(), 25.f, 1e-3);
    EXPECT_NEAR(j->getPositionY(), 50.f, 1e-3);
    frames(15);  // between hops: on the ground
    EXPECT_NEAR(j->getPositionY(), 0.f, 1e-3);
    frames(30);
    EXPECT_NEAR(j->getPositionX(), 100.f, 1e-4);
    EXPECT_EQ(j->getPositionY(), 0.f);
}

TEST_F(EngineTest, PropertyActionsReachTheirEndValues) {
    Node* n = addNode();
    n->setRotation(350.f);
    n->setScale(2.f);
    n->setOpacity(10);
    n->setColor(Color3B(10, 20, 30));
    n->runAction(RotateTo::create(0.5f, 10.f));
    // Scaling by a factor multiplies the current scale: 2 * 1.5 = 3 across and 2 * 0.5 = 1 up.
    n->runAction(ScaleBy::create(0.5f, 1.5f, 0.5f));
    n->runAction(FadeTo::create(0.5f, 200));
    // Each channel is clamped to the range of a byte: 10 + 100 = 110, 20 - 50 = -30 becomes 0, and
    // 30 + 300 = 330 becomes 255.
    n->runAction(TintBy::create(0.5f, 100, -50, 300));
    frames(15);
    // The short way round: 350 -> 360 -> 370 (= 10).
    EXPECT_NEAR(n->getRotation(), 360.f, 1e-3);
    frames(15);
    // The angle is left at 370 and not reduced to 10. The relative turn later in this test builds
    // on it: 370 - 90 = 280.
    EXPECT_NEAR(n->getRotation(), 370.f, 1e-3);
    EXPECT_FLOAT_EQ(n->getScaleX(), 3.f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 1.f);
    EXPECT_EQ(n->getOpacity(), 200);
    EXPECT_EQ(n->getColor(), Color3B(110, 0, 255));

    // The timed steps add up to 0.4 s or 24 frames, and the two instants follow on the last of
    // them, so 30 frames are enough.
    n->runAction(Sequence::create(TintTo::create(0.2f, 1, 2, 3), FadeOut::create(0.1f), RotateBy::create(0.1f, -90.f),
                                  Hide::create(), Place::create(Vec2(7, 8))));
    frames(30);
    EXPECT_EQ(n->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getRotation(), 280.f, 1e-3);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(7, 8));
    n->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(EngineTest, MovesStack) {
    Node* n = addNode();
    // Two moves run on one node at once. Each has to keep the change made by the other; writing
    // start plus its own share would wipe out the other's axis on every frame.
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    n->runAction(MoveBy::create(0.5f, Vec2(0, 60)));
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 60.f, 1e-3);
}

TEST_F(EngineTest, RemoveSelfEndsTheNodeAndItsActionsSafely) {
    // The counter is static and shared by all tests, so it is set to 0 before the node to be
    // watched is created.
    TrackedNode::alive = 0;
    std::string out;
    Node* parentNode = addNode();
    TrackedNode* n = TrackedNode::create();
    parentNode->addChild(n);
    // A second, unrelated action that is far from done. It must not keep the node alive once the
    // sequence removes it.
    n->runAction(DelayTime::create(5.f));
    n->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)),
                                  CallFuncN::create([&](Node* who) { out += who == n ? "same" : "other"; }),
                                  RemoveSelf::create(), note(out, '!')));
    frames(5);
    EXPECT_EQ(out, "");
    frames(1);
    // Removal with cleanup stops every action of the node, this sequence too.
    EXPECT_EQ(out, "same");
    EXPECT_EQ(parentNode->getChildrenCount(), 0u);
    EXPECT_EQ(TrackedNode::alive, 0);  // released at the end of that frame
}

TEST_F(EngineTest, RemovingTheTargetStopsItsActions) {
    std::vector<std::string> log;
    TrackedNode::alive = 0;
    TrackedNode* n = TrackedNode::create();
    scene->addChild(n);
    Probe* p = Probe::create(1.f, &log);
    p->retain();
    n->runAction(p);
    frames(3);
    n->removeFromParent();  // with cleanup
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
    // The probe outlives the node here, so its target pointer has to be cleared or it would refer
    // to a deleted node.
    EXPECT_EQ(p->getTarget(), nullptr);
    std::size_t updates = p->ts.size();
    frames(3);
    EXPECT_EQ(p->ts.size(), updates);
    EXPECT_EQ(TrackedNode::alive, 0);
    p->release();
}

TEST_F(EngineTest, CallbackMayStopTheActionThatCalledIt) {
    std::string out;
    Node* n = addNode();
    // The callback stops the very sequence that is calling it, so that action has to stay valid
    // until the call returns, and then must not go on to 'z'.
    n->runAction(Sequence::create(CallFuncN::create([](Node* self) { self->stopAllActions(); }), note(out, 'z')));
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([&](Node* self) {
                                                            out += 'r';
                                                            self->stopAllActions();
                                                        }))));
    // The second action would have added its first 'r' after 6 frames, so 20 frames are enough to
    // show that it was stopped too.
    frames(20);
    EXPECT_EQ(out, "");  // the first callback stopped both actions before either went on
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, TagsFindAndStopActions) {
    Node* n = addNode();
    Action* a = n->runAction(DelayTime::create(1.f));
    // runAction() returns the action it started, and a tag set after the start must still be found
    // by the lookup.
    a->setTag(7);
    Action* b = n->runAction(DelayTime::create(1.f));
    b->setTag(8);
    EXPECT_EQ(n->getActionByTag(7), a);
    EXPECT_EQ(n->getActionByTag(9), nullptr);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAction(b);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ActionsOnANodeOutsideTheSceneWaitUntilItEnters) {
    Node* n = Node::create();
    // The node has no parent, so this reference alone keeps it alive while the pool drains on each
    // of the ten frames.
    n->retain();
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0.f);
    scene->addChild(n);
    // The move still needs its full 30 frames: the ten that passed outside the scene do not count
    // towards it.
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
    n->release();
}

TEST_F(EngineTest, OvershootingEaseOvershootsThenLandsExactly) {
    Node* n = addNode();
    n->setColor(Color3B(0, 0, 0));
    n->runAction(EaseBackOut::create(MoveTo::create(1.f, Vec2(100, 0))));
    n->runAction(EaseBackOut::create(TintTo::create(1.f, 250, 250, 250)));
    float furthest = 0.f;
    int brightest = 0, lowestAfterBright = 255;
    // Stops at frame 59, so each value gathered here comes from before the landing, which is
    // checked separately on the 60th frame.
    for (int i = 0; i < 59; ++i) {
        frames(1);
        furthest = std::max(furthest, n->getPositionX());
        const int r = n->getColor().r;
        // Tested before brightest is raised, so only frames after the first one to reach 240
        // count. At the peak the channel would be about 250 * 1.1 = 275; kept in a byte without
        // clamping, that would wrap to 19.
        if (brightest >= 240) lowestAfterBright = std::min(lowestAfterBright, r);
        brightest = std::max(brightest, r);
    }
    EXPECT_GT(furthest, 105.f);         // back-out goes about 10% past the end
    EXPECT_EQ(brightest, 255);          // the colour saturates past its end...
    EXPECT_GE(lowestAfterBright, 240);  // ...instead of wrapping round to black
    frames(1);
    EXPECT_EQ(n->getPosition(), Vec2(100, 0));
    EXPECT_EQ(n->getColor(), Color3B(250, 250, 250));
}

TEST_F(EngineTest, OneActionRunOnTwoNodesRunsAsTwoCopies) {
    std::string out;
    // The tree nests an easing, a repeat, a spawn and a curve, so copying it has to go through
    // each kind of wrapper. It lasts 30 + 12 + 12 = 54 frames.
    auto* shared = Sequence::create(EaseIn::create(MoveBy::create(0.5f, Vec2(20, 0)), 2.f),
                                    Repeat::create(Spawn::create(ScaleTo::create(0.1f, 2.f), note(out, 's')), 2),
                                    BezierTo::create(0.2f, BezierConfig{Vec2(0, 50), Vec2(50, 50), Vec2(70, 70)}));
    shared->setTag(3);
    Node* a = addNode();
    Node* b = addNode(Vec2(100, 0));
    EXPECT_EQ(a->runAction(shared), shared);
    Action* second = b->runAction(shared);  // already running on a: b gets a copy
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, shared);
    EXPECT_EQ(second->getTag(), 3);
    frames(30);
    EXPECT_NEAR(a->getPositionX(), 20.f, 1e-3);
    // The copy keeps its own starting point: b goes from 100 to 120 while a goes from 0 to 20.
    EXPECT_NEAR(b->getPositionX(), 120.f, 1e-3);
    frames(30);
    // Two repeats on each of two nodes; the copied callbacks write to the same string.
    EXPECT_EQ(out, "ssss");
    EXPECT_EQ(a->getPosition(), Vec2(70, 70));
    EXPECT_EQ(b->getPosition(), Vec2(70, 70));
    EXPECT_EQ(a->getScale(), 2.f);
    // A game action without clone() is not shared either.
    std::vector<std::string> log;
    // Without a copy of its own, b would have to take over a's running action, so the call is
    // refused with a null result and b gets no action.
    Probe* p = Probe::create(1.f, &log);
    a->runAction(p);
    EXPECT_EQ(b->runAction(p), nullptr);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    a->stopAllActions();  // while `log` is alive
}
