/*
 * Compiles a small actor text into bytes, reads them back through Animation and checks the result.
 * The tests cover the values of each section, answers to numbers out of range, the timing of items
 * and the refusal of damaged data. They share one actor text, so a change to it affects the
 * expected values, the timing lists and the byte offset used for the damaged piece.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "models/Animation.h"

using KITE_GAME_LIB::Animation;

namespace {

// Two frames and two actions. Action 0 shows frame 0 with delay 3; action 1 shows frame 0 with
// delay 2, then frame 1 with delay 1. Only frame 0 has a collision box and only frame 1 an attack
// box, so both the present and the absent case can be checked.
const char* kActor =
    "header 1\n"
    "image \"btn.png\"\n"
    "module 0 0 0 40 20\n"
    "module 0 40 0 10 10\n"
    "frame collision=0\n"
    "piece 0 10 5 transform=3\n"
    "frame attack=0\n"
    "piece 1 0 0 effect=0\n"
    "piece 0 5 5\n"
    "action motion=0\n"
    "item 0 3 sound=4\n"
    "action\n"
    "item 0 2\n"
    "item 1 1 hurt=1 skip=2 move=3 reserve=4\n"
    "collision 1 2 11 22\n"
    "attack -5 -5 5 5\n"
    "motion 1 -2 3 4\n"
    "effect 90 150 50 0x80FF0000\n";

std::vector<uint8_t> actorBytes() { return datatest::compile(contentc::compileActor, kActor); }

Animation readActor() {
    Animation a;
    auto in = datatest::stream(actorBytes(), "test.actor");
    EXPECT_TRUE(a.read(in));
    return a;
}

}  // namespace

TEST(Animation, ReadsEverySection) {
    const Animation a = readActor();
    EXPECT_EQ(a.header, 1);
    EXPECT_EQ(a.getImageName(0), "btn.png");
    EXPECT_EQ(a.getFrameCount(), 2);
    EXPECT_EQ(a.getActionCount(), 2);
    ASSERT_EQ(a.getFrameModuleCount(0), 1);
    const auto* p = a.getFrameModule(0, 0);
    EXPECT_EQ(p->transform, 3);
    EXPECT_EQ(p->point, eng::Vec2(10, -5));  // y downward in the file
    EXPECT_EQ(p->particleGroup, -1);
    EXPECT_EQ(a.getModule(p->module)->width, 40);
    EXPECT_EQ(a.getModule(p->module)->height, 20);
    ASSERT_EQ(a.getFrameModuleCount(1), 2);
    EXPECT_EQ(a.getFrameModule(1, 0)->effect, 0);
    // Frame 1 has two pieces, so index 2 is the first one past the end.
    EXPECT_EQ(a.getFrameModule(1, 2), nullptr);
    const auto* e = a.getEffect(0);
    EXPECT_EQ(e->rotation, 90);
    // Scales are written as percentages: 150 becomes 1.5 and 50 becomes 0.5.
    EXPECT_FLOAT_EQ(e->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(e->scaleY, 0.5f);
    EXPECT_EQ(e->argb, 0x80FF0000u);

    EXPECT_EQ(a.getSequnceCount(1), 2);
    EXPECT_EQ(a.getSequenceIndex(1, 1), 2);
    EXPECT_EQ(a.getFrameId(1, 1), 1);
    EXPECT_EQ(a.getSoundId(0, 0), 4);
    // An item without a sound answers -1, because 0 could be a real sound number.
    EXPECT_EQ(a.getSoundId(1, 0), -1);
    EXPECT_EQ(a.getKeyFrameHurtID(1, 1), 1);
    EXPECT_EQ(a.getKeyFrameSkipNum(1, 1), 2);
    EXPECT_EQ(a.getKeyFrameMoveDistance(1, 1), 3);
    EXPECT_EQ(a.getKeyFrameReserve(1, 1), 4);
    EXPECT_EQ(a.getActionVX(0), 1);
    EXPECT_EQ(a.getActionVY(0), -2);
    EXPECT_EQ(a.getActionAX(0), 3);
    EXPECT_EQ(a.getActionAY(0), 4);
    // The corners (1, 2) and (11, 22) give a width of 10 and a height of 20; flipping y puts the
    // origin at -22.
    const eng::Rect box = a.getCollisionBox(0, 0);  // (x1, -y2, x2 - x1, y2 - y1)
    EXPECT_EQ(box.origin, eng::Vec2(1, -22));
    EXPECT_EQ(box.size, eng::Size(10, 20));
    EXPECT_EQ(a.getAttackBox(1, 1).size, eng::Size(10, 10));
    EXPECT_EQ(a.getCollisionBox(1, 1).size, eng::Size());  // frame 1 has no collision box
}

TEST(Animation, InvalidNumbersAnswerSafely) {
    const Animation a = readActor();
    // The actions are 0 and 1, so these lie just below, just above and far beyond the valid range.
    for (int action : {-1, 2, 1000}) {
        EXPECT_EQ(a.getSequnceCount(action), 0);
        EXPECT_EQ(a.getFrameId(action, 0), 0);
        EXPECT_EQ(a.getDelayCount(action, 0), 0);
        EXPECT_EQ(a.getActionVX(action), 0);
        Animation::State s;
        EXPECT_FALSE(a.updateAnimation(action, s));
        EXPECT_FALSE(a.isLastFrame(action, s));
    }
    EXPECT_EQ(a.getFrameId(1, 5), 0);
    EXPECT_EQ(a.getModule(9), nullptr);
    EXPECT_EQ(a.getImageName(3), "");
}

TEST(Animation, ItemsLastTheirDelayInUpdates) {
    const Animation a = readActor();
    // One item with delay 3: the same frame for ever, wrapping every third update.
    Animation::State s;
    std::vector<bool> wraps;
    for (int i = 0; i < 9; ++i) {
        a.updateAnimation(0, s);
        // A wrap shows as a return to item 0, tick 0. With delay 3 that happens on updates 3, 6
        // and 9.
        wraps.push_back(s.item == 0 && s.tick == 0);
        EXPECT_EQ(a.getFrameId(0, s.item), 0);
    }
    EXPECT_EQ(wraps, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));

    // Delays (2, 1): item 0 for two updates, item 1 for one.
    Animation::State t;
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        // Recorded before the update, so the list begins with the item shown at the start.
        shown.push_back(t.item);
        a.updateAnimation(1, t);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    // A state is item, then tick. Item 1 has delay 1, so tick 0 is already its last; the state
    // below is at the last tick of item 0, but another item follows.
    Animation::State last{1, 0};
    EXPECT_TRUE(a.isLastFrame(1, last));
    Animation::State notLast{0, 1};
    EXPECT_FALSE(a.isLastFrame(1, notLast));
}

TEST(Animation, DamagedFilesAreRefusedWithoutCrashing) {
    const auto bytes = actorBytes();
    // Every shorter length is tried, from empty to one byte missing, so a cut inside any section
    // must be refused.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A fresh capture for each length, so that a report for one prefix cannot satisfy the
        // check for the next.
        datatest::LogCapture log;
        Animation a;
        auto in = datatest::stream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), "cut.actor");
        EXPECT_FALSE(a.read(in)) << "prefix " << n;
        // A failed read must not leave actions from the part that was read before the cut.
        EXPECT_EQ(a.getActionCount(), 0);
        EXPECT_TRUE(log.contains("cut.actor")) << "prefix " << n;
    }
    // A piece naming a module that does not exist (module index of the first
    // piece patched from 0 to 0x7fff).
    auto bad = bytes;
    // header 1, image count 1, "btn.png" 9, its text count 1, modules 2 + 18,
    // skipped blocks 4 + 2, frames 2 + 4 + 2 + 6, piece count 2, transform 1.
    const size_t pieceModule = 1 + 1 + 9 + 1 + 2 + 18 + 4 + 2 + 14 + 2 + 1;
    // The sizes add up to offset 55. Checking the transform byte at 54 catches a change of layout
    // before the wrong bytes are patched.
    ASSERT_EQ(bad[pieceModule - 1], 3);  // the transform byte just before it
    // The index takes two bytes, high byte first, and becomes 32767 where only modules 0 and 1
    // exist. The length stays right, so the refusal comes from the index check and not from
    // missing data.
    bad[pieceModule] = 0x7f;
    bad[pieceModule + 1] = 0xff;
    datatest::LogCapture log;
    Animation a;
    auto in = datatest::stream(bad, "bad.actor");
    EXPECT_FALSE(a.read(in));
    EXPECT_TRUE(log.contains("names a module that does not exist"));
}
