/*
 * Steps the engine frame by frame and compares what callbacks record: frame numbers, elapsed time,
 * or letters in a log whose order shows who ran first. Tests of node timers hang them on nodes,
 * advance with frames(n) and then read the record; the last two build a Scheduler of their own,
 * and one of those never ticks it at all. A frame lasts 1/60 s, so 0.5 s falls on frame 30.
 * Callbacks hold references to locals of the test, so these must outlive each tick that can still
 * fire them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/core/Scheduler.h"

using namespace eng;
using enginetest::EngineTest;
using enginetest::TrackedNode;

namespace {
// Frame numbers (1-based) on which a callback fired.
struct Firings {
    // Both vectors grow by one entry per firing, so the same index in each describes the same
    // call.
    std::vector<int> frames;
    std::vector<float> dts;
};
}  // namespace

class SchedulerTest : public EngineTest {
protected:
    // Keeps a reference to f, so f must live as long as the timer can fire. The director's count
    // does not yet include the frame in progress: during the first frame it reads 0, which is
    // stored as 1.
    Node::Callback recorder(Firings& f) {
        return [&f](float dt) {
            f.frames.push_back(static_cast<int>(Director::getInstance()->getTotalFrames()) + 1);
            f.dts.push_back(dt);
        };
    }
};

TEST_F(SchedulerTest, IntervalsRepeatsDelaysAndOnce) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> expected;
    };
    // A repeat count adds to the first firing, so 2 repeats at 0.1 s give three: frames 6, 12 and
    // 18. A delay takes the place of the first interval: 1 s, then 0.5 s, gives 60 and 90, not 90
    // and 120. With interval 0 the timer fires on each frame.
    const Case cases[] = {
        {"every frame", 0.f, Scheduler::kRepeatForever, 0.f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"every 0.5 s", 0.5f, Scheduler::kRepeatForever, 0.f, {30, 60, 90, 120}},
        {"0.1 s, 2 repeats", 0.1f, 2, 0.f, {6, 12, 18}},
        {"delay 1 s then 0.5 s, 1 repeat", 0.5f, 1, 1.f, {60, 90}},
        {"once after 0.25 s", 0.f, 0, 0.25f, {15}},
        {"once next frame", 0.f, 0, 0.f, {1}},
        {"1 s forever (a once-per-second tick)", 1.f, Scheduler::kRepeatForever, 0.f, {60, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Expected frames count from 1 in each case, so the frame counter has to start over.
        restart();
        Firings f;
        Node* n = addNode();
        n->schedule(recorder(f), "t", c.interval, c.repeat, c.delay);
        // 130 frames reach past the latest expected firing at 120. Stopping at two firings too
        // many keeps the every-frame case short, while a limited timer that fires too often still
        // shows up as a longer list.
        for (int i = 0; i < 130 && f.frames.size() < c.expected.size() + 2; ++i) frames(1);
        // An endless timer fires beyond the listed frames, so only the start is compared. A
        // limited one must match exactly and have removed itself after its last firing.
        if (c.repeat == Scheduler::kRepeatForever) {
            ASSERT_GE(f.frames.size(), c.expected.size());
            EXPECT_EQ(std::vector<int>(f.frames.begin(), f.frames.begin() + c.expected.size()), c.expected);
        } else {
            EXPECT_EQ(f.frames, c.expected);
            EXPECT_FALSE(n->isScheduled("t"));
        }
    }
}

TEST_F(SchedulerTest, CallbackGetsTimeSinceItLastFired) {
    Firings f;
    addNode()->schedule(recorder(f), "t", 0.5f);
    frames(60);
    // 60 frames make 1 s, so the timer fires on frames 30 and 60. Each call gets the sum of the 30
    // frames since the last one, 0.5 s, not the 1/60 s of the current frame.
    ASSERT_EQ(f.dts.size(), 2u);
    EXPECT_NEAR(f.dts[0], 0.5f, 1e-4);
    EXPECT_NEAR(f.dts[1], 0.5f, 1e-4);
}

TEST_F(SchedulerTest, ScheduleOnceAndUnscheduleByKey) {
    Firings once, gone;
    Node* n = addNode();
    n->scheduleOnce(recorder(once), 0.1f, "once");
    n->schedule(recorder(gone), "gone", 0.05f);
    // Two frames are about 0.033 s, short of the 0.05 s interval, so "gone" is dropped before its
    // first firing is due.
    frames(2);
    n->unschedule("gone");
    // 22 frames in all leave room for a second firing at frame 12, which would show that "once"
    // repeats.
    frames(20);
    EXPECT_EQ(once.frames, std::vector<int>{6});
    EXPECT_TRUE(gone.frames.empty());
    // Scheduling a key again replaces the timer instead of adding one.
    Firings again;
    n->schedule(recorder(again), "k", 0.f);
    n->schedule(recorder(again), "k", 0.f);
    frames(1);
    // Both calls record into the same Firings, so a second timer under "k" would make this 2.
    EXPECT_EQ(again.frames.size(), 1u);
}

TEST_F(SchedulerTest, UpdateCallsTheVirtualAndRunsBeforeTimers) {
    struct Ticker : public Node {
        std::string* log;
        void update(float) override { *log += 'u'; }
    };
    std::string log;
    auto* t = new Ticker();
    t->log = &log;
    t->autorelease();
    scene->addChild(t);
    t->schedule([&](float) { log += 't'; }, "timer");
    t->scheduleUpdate();  // scheduled after the timer, still runs first
    frames(2);
    // Each frame logs u and then t. Once the update is unscheduled, the third frame adds only t.
    EXPECT_EQ(log, "utut");
    t->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(log, "ututt");
}

TEST_F(SchedulerTest, CallbacksMayChangeTheSchedulerAndTheTreeDuringTheTick) {
    // The counter is static and shared between tests, so it is reset before this one creates its
    // node.
    TrackedNode::alive = 0;
    std::string log;
    Node* a = addNode();
    TrackedNode* victim = TrackedNode::create();
    scene->addChild(victim);
    a->schedule(
        [&](float) {
            log += 'a';
            // The callback goes on using its captures after dropping its own timer, so the
            // scheduler must keep the running callback alive until it returns.
            a->unschedule("a");                                   // itself
            victim->removeFromParent();                           // destroys a node whose timer comes later
            a->schedule([&](float) { log += 'n'; }, "new", 0.f);  // starts next frame
        },
        "a");
    victim->schedule([&](float) { log += 'v'; }, "v");
    frames(1);
    // No v appears, because the victim's timer died with its node earlier in the same tick, and no
    // n, because a timer added during a tick waits for the next one.
    EXPECT_EQ(log, "a");
    EXPECT_EQ(TrackedNode::alive, 0);
    frames(2);
    EXPECT_EQ(log, "ann");
}

TEST_F(SchedulerTest, PauseAndResumeATargetWithItsActions) {
    Firings f;
    Node* n = addNode();
    n->schedule(recorder(f), "t", 0.1f);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    Node* other = addNode();
    other->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    frames(30);
    n->pause();
    frames(30);
    // Half a second of a one-second move by 60 gives 30, and the paused half second adds nothing.
    // The 0.1 s timer fires every 6 frames: 5 times before the pause and 5 more after resume, with
    // no catching up.
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
    EXPECT_EQ(f.frames.size(), 5u);
    EXPECT_NEAR(other->getPositionX(), 60.f, 1e-3);  // others keep going
    n->resume();
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    EXPECT_EQ(f.frames.size(), 10u);
}

TEST_F(SchedulerTest, NodesOutsideTheRunningSceneDoNotTick) {
    Firings f;
    Node* n = Node::create();
    // The test's own reference keeps the node alive while it is out of the scene; the release at
    // the end gives it back.
    n->retain();
    n->schedule(recorder(f), "t");
    frames(3);
    EXPECT_TRUE(f.frames.empty());
    // The timer was accepted outside the scene but held still. Joining the scene starts it, with
    // nothing owed for the three frames before.
    scene->addChild(n);
    frames(2);
    EXPECT_EQ(f.frames.size(), 2u);
    n->removeFromParentAndCleanup(false);  // kept: timers pause
    frames(2);
    EXPECT_EQ(f.frames.size(), 2u);
    scene->addChild(n);
    frames(1);
    EXPECT_EQ(f.frames.size(), 3u);
    n->removeFromParent();  // cleanup: timers gone for good
    scene->addChild(n);
    frames(2);
    EXPECT_EQ(f.frames.size(), 3u);
    n->release();
}

TEST_F(SchedulerTest, PausedDirectorFreezesTimeButKeepsCountingFrames) {
    Firings f;
    Node* n = addNode();
    n->schedule(recorder(f), "t");
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    Director::getInstance()->pause();
    frames(10);
    EXPECT_TRUE(f.frames.empty());
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 10u);
    Director::getInstance()->resume();
    frames(1);
    // One firing, not eleven: frames counted during the pause are not made up afterwards.
    EXPECT_EQ(f.frames.size(), 1u);
}

TEST_F(SchedulerTest, WorkerThreadsHandResultsToTheNextFrame) {
    Scheduler* s = Director::getInstance()->getScheduler();
    std::vector<int> got;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([s, &got, i] {
            // Workers only queue functions. The pushes into got, which has no lock, all run later
            // on the thread that steps the frames.
            for (int k = 0; k < 25; ++k) s->performFunctionInMainThread([&got, i] { got.push_back(i); });
        });
    // Joining first makes sure all 4 x 25 functions are queued before the frame that must run
    // them.
    for (auto& w : workers) w.join();
    EXPECT_TRUE(got.empty());  // nothing runs off the frame loop
    // Queued functions run even while the director is paused, unlike timers.
    Director::getInstance()->pause();
    frames(1);
    EXPECT_EQ(got.size(), 100u);
    Director::getInstance()->resume();
}

TEST_F(SchedulerTest, UpdateOrderByPriorityThenSchedulingSurvivesChurnBetweenFrames) {
    // Many targets scheduled, dropped and rescheduled with no frame between,
    // as a board does when it builds its pieces.
    Scheduler s;
    std::vector<int> order;
    // Only the addresses matter: &ids[id] is the target the scheduler knows an entry by.
    int ids[12];
    auto add = [&](int id, int priority) {
        ids[id] = id;
        s.scheduleUpdate([&order, id](float) { order.push_back(id); }, &ids[id], priority, false);
    };
    add(0, 5);
    add(1, -1);
    add(2, 5);
    add(3, 0);
    add(4, -1);
    add(5, 0);
    s.unscheduleUpdate(&ids[3]);
    add(6, 0);
    add(2, 0);  // rescheduled: leaves priority 5, joins the end of priority 0
    s.unscheduleAllForTarget(&ids[1]);
    add(7, -1);
    s.update(1.f / 60);
    // Lower priorities run first. Priority -1 had 1, 4, 7 and lost 1; priority 0 had 3, 5, 6, lost
    // 3 and gained 2 at the end; priority 5 keeps only 0.
    EXPECT_EQ(order, (std::vector<int>{4, 7, 5, 6, 2, 0}));
    EXPECT_EQ(s.entryCount(), 6u);
}

TEST_F(SchedulerTest, UnscheduledEntriesLetGoOfTheirCallbacksWithoutWaitingForAFrame) {
    // Nothing of a dropped entry is kept until a frame runs, however many
    // are dropped in between.
    Scheduler s;
    // Each stored callback holds a copy of the token, so use_count is one for the test plus one
    // for each callback still alive.
    auto token = std::make_shared<int>(0);
    int targets[1000];
    for (int round = 0; round < 3; ++round) {
        for (int& t : targets) {
            s.scheduleUpdate([token](float) {}, &t, 0, false);
            s.schedule([token](float) {}, &t, "timer", 0.1f, false);
            s.schedule([token](float) {}, &t, "timer", 0.2f, false);  // replaces
        }
        // Each target holds two callbacks, its update and one timer. If the replaced 0.1 s timer
        // were still kept, the count would be 3001 instead of 2001.
        EXPECT_EQ(token.use_count(), 1 + 2 * 1000);
        for (int& t : targets) {
            s.unscheduleUpdate(&t);
            s.unschedule("timer", &t);
        }
        EXPECT_EQ(token.use_count(), 1);
        EXPECT_EQ(s.entryCount(), 0u);
    }
    s.scheduleOnce([token](float) {}, &targets[0], "once", 0.f, false);
    s.unscheduleAll();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(s.isScheduled("once", &targets[0]));
}
