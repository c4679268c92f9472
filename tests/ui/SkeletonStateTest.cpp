/*
 * Parses one small skeleton from JSON text, plays its animations through an AnimationState and
 * checks what comes out. A test sets or queues an animation, advances the state with update, and
 * then reads either the events the listener received or the pose that apply filled in. The state
 * is given a raw pointer to the data, so the data is declared first and destroyed last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonData.h"

namespace {

// Order and numbers matter here: "once" has index 0 and "loop" index 1, and bone b slides 10 units
// in x over 0.5 s, so its x is 20 times the animation time.
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
  "slots": [{"name": "s", "bone": "b"}],
  "animations": [
    {"name": "once", "duration": 0.5, "bones": {"b": {"translate": [[0, 0, 0], [0.5, 10, 0]]}}},
    {"name": "loop", "duration": 1.0, "bones": {"b": {"rotate": [[0, 0], [1, 90]]}}}
  ]})";

struct Recorder {
    std::vector<std::string> events;
    // The returned function captures this, so the recorder must stay at the same address while
    // events can still arrive.
    eng::AnimationState::Listener listener() {
        return [this](int, eng::AnimationState::EventType t, const eng::TrackEntry& e) {
            const char* kind = t == eng::AnimationState::Start      ? "start"
                               : t == eng::AnimationState::Complete ? "complete"
                                                                    : "end";
            events.push_back(std::string(kind) + ":" + e.animation->name);
        };
    }
};

}  // namespace

TEST(SkeletonData, ReadsAnimationsByNameAndIndexAndRejectsDamage) {
    std::unique_ptr<eng::SkeletonData> data(eng::SkeletonData::readJson(kSkeleton, nullptr, 1.f));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->findAnimationIndex("loop"), 1);
    EXPECT_EQ(data->animationAt(2), nullptr);
    // In order: no text, an unclosed object, an empty bone list, a parent that is not a bone, and
    // key times that run backwards (1, then 0).
    const char* damaged[] = {
        "", "{", "{\"bones\":[]}", R"({"bones":[{"name":"a","parent":"zz"}]})",
        R"({"bones":[{"name":"a"}],"animations":[{"name":"x","bones":{"a":{"rotate":[[1,0],[0,1]]}}}]})"};
    for (const char* text : damaged) {
        std::string why;
        EXPECT_EQ(eng::SkeletonData::readJson(text, nullptr, 1.f, &why), nullptr) << text;
        EXPECT_FALSE(why.empty());
    }
}

TEST(AnimationState, OneShotCompletesOnceThenQueuedLoopStartsAndWraps) {
    std::unique_ptr<eng::SkeletonData> data(eng::SkeletonData::readJson(kSkeleton, nullptr, 1.f));
    eng::AnimationState state(data.get());
    Recorder rec;
    state.setListener(rec.listener());
    state.setAnimation(0, data->findAnimation("once"), false);
    state.addAnimation(0, data->findAnimation("loop"), true);
    for (int i = 0; i < 30; ++i) state.update(0.1f);  // 3 s: 0.5 once, then 2.5 s of loop
    // The loop passes its end at 1 s and 2 s of its 2.5 s, which gives two completes and no end.
    std::vector<std::string> want = {"start:once", "complete:once", "end:once",
                                     "start:loop", "complete:loop", "complete:loop"};
    EXPECT_EQ(rec.events, want);
    // The entry's time keeps growing across wraps: 2.5, not 0.5.
    EXPECT_NEAR(state.getCurrent(0)->time, 2.5f, 1e-3f);
}

TEST(AnimationState, TimeScaleAndPoseFollowTheKeys) {
    std::unique_ptr<eng::SkeletonData> data(eng::SkeletonData::readJson(kSkeleton, nullptr, 1.f));
    eng::AnimationState state(data.get());
    state.setTimeScale(0.5f);
    state.setAnimation(0, data->findAnimation("once"), false);
    state.update(0.5f);  // 0.25 s of animation
    eng::SkeletonPose pose;
    pose.setToSetupPose(*data);
    state.apply(pose);
    EXPECT_NEAR(pose.bones[1].x, 5.f, 1e-4f);
    state.update(10.f);  // past the end: holds the last key
    // Going back to the setup pose first means the x read below comes from this apply alone.
    pose.setToSetupPose(*data);
    state.apply(pose);
    EXPECT_NEAR(pose.bones[1].x, 10.f, 1e-4f);
}

TEST(AnimationState, ListenerThatReplacesTheEntryIsNotReportedStaleEvents) {
    std::unique_ptr<eng::SkeletonData> data(eng::SkeletonData::readJson(kSkeleton, nullptr, 1.f));
    eng::AnimationState state(data.get());
    std::vector<std::string> events;
    state.setListener([&](int, eng::AnimationState::EventType t, const eng::TrackEntry& e) {
        if (t != eng::AnimationState::Complete) return;
        events.push_back(e.animation->name);
        // This replaces the entry from inside update, while that call still has wraps left to
        // report.
        if (e.animation->name == "loop") state.setAnimation(0, data->findAnimation("once"), false);
    });
    state.setAnimation(0, data->findAnimation("loop"), true);
    state.update(3.5f);  // three wraps at once: the first one replaces the entry
    // The 2.5 s left after the first wrap are not spent on the new entry either, or "once" would
    // have completed here too.
    EXPECT_EQ(events, std::vector<std::string>{"loop"});
    state.update(0.6f);
    EXPECT_EQ(events, (std::vector<std::string>{"loop", "once"}));
}
