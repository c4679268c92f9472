// The skeleton timeline kind that plays numbered sound effects at given
// times of an animation. At most one sound per advance: the latest frame
// passed.
#pragma once

#include <functional>
#include <vector>

#include "engine/skeleton/Timeline.h"

namespace KITE_GAME_LIB {

class SoundTimeline : public eng::Timeline {
public:
    explicit SoundTimeline(int frameCount);

    void setFrame(int index, float time, int sound);
    int getFrameCount() const { return static_cast<int>(times_.size()); }
    const std::vector<float>& getFrames() const { return times_; }

    void apply(eng::SkeletonPose& pose, float lastTime, float time) override;

    // Where the sounds go; by default the sound effect manager. Tests listen here.
    static void setPlayer(std::function<void(int sound)> player);

private:
    std::vector<float> times_;
    std::vector<int> sounds_;
};

}  // namespace KITE_GAME_LIB
