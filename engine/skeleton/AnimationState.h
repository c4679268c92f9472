// Which animations a skeleton plays: one current entry per track plus a queue
// of entries that start when the current one ends. Times are seconds.
//
// Events: Start when an entry begins, Complete each time an entry reaches its
// end (every wrap of a looping one, once for a one-shot), End when an entry
// is replaced, cleared or handed over to the next queued one.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "engine/skeleton/SkeletonData.h"

namespace eng {

struct TrackEntry {
    SkeletonAnimationData* animation = nullptr;
    bool loop = false;
    float delay = 0.f;  // seconds to wait before a queued entry starts
    float time = 0.f;   // seconds since the entry started
    float lastTime = -1.f;
    int loopCount = 0;
    bool completed = false;  // a one-shot that reached its end
};

class AnimationState {
public:
    enum EventType { Start, Complete, End };
    using Listener = std::function<void(int track, EventType type, const TrackEntry& entry)>;

    explicit AnimationState(SkeletonData* data) : data_(data) {}

    TrackEntry* setAnimation(int track, SkeletonAnimationData* animation, bool loop);
    // Queued after the last entry of the track; starts at once on an empty track.
    TrackEntry* addAnimation(int track, SkeletonAnimationData* animation, bool loop, float delay = 0.f);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track);

    void setListener(Listener l) { listener_ = std::move(l); }
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    // Advances every track by dt × time scale, firing events.
    void update(float dt);
    // Writes every current entry's timelines into the pose (set it to the
    // setup pose first).
    void apply(SkeletonPose& pose);

private:
    struct Track {
        TrackEntry current;
        bool active = false;
        std::deque<TrackEntry> queue;
        unsigned generation = 0;  // changes whenever `current` is replaced
    };
    // Whether a listener replaced or removed the track's entry.
    bool changed(int track, unsigned generation) const;
    void emit(int track, EventType type, const TrackEntry& e) {
        if (listener_) listener_(track, type, e);
    }
    void startNext(int trackIndex, Track& track, float leftover);

    SkeletonData* data_;
    std::map<int, Track> tracks_;
    Listener listener_;
    float timeScale_ = 1.f;
};

}  // namespace eng
