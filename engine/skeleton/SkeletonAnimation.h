// A node that plays a skeleton: an AnimationState over shared SkeletonData,
// advanced every frame and drawn as one textured quad per slot.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class SkeletonAnimation : public Node {
public:
    // Autoreleased; null when `data` is null. The data must outlive the node.
    static SkeletonAnimation* createWithData(SkeletonData* data);

    // By name or by index in the skeleton's animation list; null (and a log
    // line) when there is no such animation.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, int index, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    TrackEntry* addAnimation(int track, int index, bool loop, float delay = 0.f);
    TrackEntry* getCurrent(int track = 0) { return state_.getCurrent(track); }
    void clearTracks() { state_.clearTracks(); }

    // Completion: each wrap of a looping entry, the end of a one-shot one.
    using CompleteListener = std::function<void(int track, int loopCount)>;
    using EndListener = std::function<void(int track)>;
    using StartListener = std::function<void(int track)>;
    void setCompleteListener(CompleteListener l) { complete_ = std::move(l); }
    void setEndListener(EndListener l) { end_ = std::move(l); }
    void setStartListener(StartListener l) { start_ = std::move(l); }

    void setTimeScale(float s) { state_.setTimeScale(s); }
    float getTimeScale() const { return state_.getTimeScale(); }
    SkeletonData* getSkeletonData() const { return data_; }
    AnimationState& getState() { return state_; }
    const SkeletonPose& getPose() const { return pose_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) override;
    void onEnter() override;

protected:
    explicit SkeletonAnimation(SkeletonData* data);
    void refreshPose();

    SkeletonData* data_;
    AnimationState state_;
    SkeletonPose pose_;
    CompleteListener complete_;
    EndListener end_;
    StartListener start_;
};

}  // namespace eng
