/*
 * Plays skeleton animations on separate tracks, each with one current entry and a queue of
 * followers. update() moves the clocks, sends Start, End and Complete events and hands over to
 * queued entries; apply() then poses the skeleton from the times update() left, so update() comes
 * first in a frame. Listeners may change tracks from inside an event. Each new current entry
 * therefore raises the track's generation, which update() checks before it goes on with a track.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

namespace eng {

// Replaces whatever the track plays and drops its queue. A null animation changes nothing.
TrackEntry* AnimationState::setAnimation(int trackIndex, SkeletonAnimationData* animation, bool loop) {
    if (!animation) return nullptr;
    Track& track = tracks_[trackIndex];
    track.queue.clear();
    if (track.active) {
        // The old entry is copied and the track marked inactive first, so during the End event
        // getCurrent() returns null for this track.
        TrackEntry old = track.current;
        track.active = false;
        emit(trackIndex, End, old);
    }
    track.current = TrackEntry{};
    track.current.animation = animation;
    track.current.loop = loop;
    track.active = true;
    ++track.generation;
    emit(trackIndex, Start, track.current);
    // Looked up again because a Start listener may have changed the track.
    return &tracks_[trackIndex].current;
}

// Starts at once on an idle track, otherwise waits in the queue. The pointer returned for a queued
// entry is good only until that entry leaves the queue, since startNext() copies it into the
// current slot.
TrackEntry* AnimationState::addAnimation(int trackIndex, SkeletonAnimationData* animation, bool loop, float delay) {
    if (!animation) return nullptr;
    Track& track = tracks_[trackIndex];
    if (!track.active && track.queue.empty()) {
        TrackEntry* e = setAnimation(trackIndex, animation, loop);
        if (e) e->delay = delay;
        return e;
    }
    TrackEntry e;
    e.animation = animation;
    e.loop = loop;
    e.delay = delay;
    track.queue.push_back(e);
    return &track.queue.back();
}

void AnimationState::clearTrack(int trackIndex) {
    auto it = tracks_.find(trackIndex);
    if (it == tracks_.end()) return;
    bool wasActive = it->second.active;
    TrackEntry old = it->second.current;
    // Erased before the event, so an End listener finds the track gone and can set it up afresh.
    tracks_.erase(it);
    if (wasActive) emit(trackIndex, End, old);
}

void AnimationState::clearTracks() {
    // The indices are copied first because clearTrack() erases from the map being walked.
    std::vector<int> keys;
    for (auto& kv : tracks_) keys.push_back(kv.first);
    for (int k : keys) clearTrack(k);
}

TrackEntry* AnimationState::getCurrent(int trackIndex) {
    auto it = tracks_.find(trackIndex);
    if (it == tracks_.end() || !it->second.active) return nullptr;
    return &it->second.current;
}

// Makes the first queued entry current; the queue must not be empty. leftover is the time by which
// the old entry overran, so the new one begins that far in and no time is lost.
void AnimationState::startNext(int trackIndex, Track& track, float leftover) {
    TrackEntry old = track.current;
    TrackEntry next = track.queue.front();
    track.queue.pop_front();
    track.current = next;
    track.current.time = leftover;
    track.current.delay = 0.f;
    ++track.generation;
    emit(trackIndex, End, old);
    emit(trackIndex, Start, track.current);
}

// True when the track is gone, idle or on another generation. update() asks this after each
// Complete event, before it uses the track again.
bool AnimationState::changed(int trackIndex, unsigned generation) const {
    auto it = tracks_.find(trackIndex);
    return it == tracks_.end() || !it->second.active || it->second.generation != generation;
}

void AnimationState::update(float dt) {
    float step = dt * timeScale_;
    // A negative step counts as zero, so time does not run backwards.
    if (step < 0.f) step = 0.f;
    // Listeners may change tracks: iterate over a snapshot of the indices,
    // look every track up again after an event, and leave a track alone for
    // this frame once a listener replaced its entry.
    std::vector<int> keys;
    for (auto& kv : tracks_) keys.push_back(kv.first);
    for (int k : keys) {
        auto it = tracks_.find(k);
        if (it == tracks_.end() || !it->second.active) continue;
        const unsigned gen = it->second.generation;
        TrackEntry& e = it->second.current;
        if (e.delay > 0.f) {
            e.delay -= step;
            if (e.delay > 0.f) continue;
            e.delay = 0.f;
        }
        e.lastTime = e.time;
        e.time += step;
        const float duration = e.animation->duration;
        if (e.loop) {
            // A loop without length would divide by zero; it sends no Complete.
            if (duration <= 0.f) continue;
            // With a duration of 0.5 and a time of 1.2 this gives 2, so a long frame sends one
            // Complete for each pass it finished.
            const int loops = static_cast<int>(std::floor(e.time / duration));
            bool replaced = false;
            while (tracks_.at(k).current.loopCount < loops) {
                TrackEntry& cur = tracks_.at(k).current;
                ++cur.loopCount;
                emit(k, Complete, cur);
                if (changed(k, gen)) {
                    replaced = true;
                    break;
                }
            }
            if (replaced) continue;
            Track& t = tracks_.at(k);
            // A loop gives way to the queue only after at least one full pass. Finishing a pass of
            // length 1 at time 1.2 starts the next entry at 0.2.
            if (!t.queue.empty() && t.current.loopCount > 0) startNext(k, t, std::fmod(t.current.time, duration));
        } else if (!e.completed && e.time >= duration) {
            // Set before the event; it keeps Complete from being sent again while the time runs on
            // past the end.
            e.completed = true;
            e.loopCount = 1;
            const float leftover = e.time - duration;
            emit(k, Complete, e);
            if (changed(k, gen)) continue;
            Track& t = tracks_.at(k);
            if (!t.queue.empty()) startNext(k, t, leftover);
        } else if (e.completed && !it->second.queue.empty()) {
            startNext(k, it->second, 0.f);
        }
    }
}

void AnimationState::apply(SkeletonPose& pose) {
    for (auto& kv : tracks_) {
        if (!kv.second.active) continue;
        TrackEntry& e = kv.second.current;
        // An entry still waiting out its delay leaves the pose alone.
        if (e.delay > 0.f) continue;
        float duration = e.animation->duration;
        float t = e.time, last = e.lastTime;
        if (e.loop && duration > 0.f) {
            t = std::fmod(t, duration);
            // A negative last time stays negative, apart from any real position in the loop. When
            // a loop wraps, last is larger than t: a duration of 1 going from 0.9 to 1.1 gives
            // last 0.9 and t 0.1.
            last = last < 0.f ? -1.f : std::fmod(last, duration);
        } else {
            // Past its end a single run holds its final pose.
            if (t > duration) t = duration;
            if (last > duration) last = duration;
        }
        for (auto& tl : e.animation->timelines) tl->apply(pose, last, t);
        // A timeline sees each stretch of time once.
        e.lastTime = e.time;
    }
}

}  // namespace eng
