// One animated property of a skeleton animation. A timeline is applied while
// an animation advances from lastTime to time (both in the animation's own
// seconds); when a looping animation wraps, lastTime > time. Game code may
// add its own kinds (the sound track is one) by subclassing.
#pragma once

#include <vector>

namespace eng {

struct SkeletonPose;

class Timeline {
public:
    virtual ~Timeline() = default;
    virtual void apply(SkeletonPose& pose, float lastTime, float time) = 0;
};

// Keys of up to four values, interpolated linearly; before the first key the
// first key holds, after the last the last.
struct KeyTrack {
    std::vector<float> times;
    std::vector<float> values;  // `width` values per key
    int width = 1;

    bool empty() const { return times.empty(); }
    void sample(float t, float* out) const;
};

class BoneTimeline : public Timeline {
public:
    enum Property { Rotate, Translate, Scale };
    BoneTimeline(int bone, Property property, KeyTrack keys)
        : bone_(bone), property_(property), keys_(std::move(keys)) {}
    void apply(SkeletonPose& pose, float lastTime, float time) override;

private:
    int bone_;
    Property property_;
    KeyTrack keys_;
};

class SlotColorTimeline : public Timeline {
public:
    SlotColorTimeline(int slot, KeyTrack rgba) : slot_(slot), keys_(std::move(rgba)) {}
    void apply(SkeletonPose& pose, float lastTime, float time) override;

private:
    int slot_;
    KeyTrack keys_;  // width 4: r, g, b, a in 0..1
};

}  // namespace eng
