/*
 * Keeps frame times and sound numbers in two parallel vectors and, as the animation advances,
 * sends the sound of the latest frame passed to the player function.
 */
#include "effects/SoundTimeline.h"

#include <algorithm>

#include "models/SoundEffectManager.h"

namespace KITE_GAME_LIB {

namespace {
std::function<void(int)>& player() {
    static std::function<void(int)> p;
    return p;
}
}  // namespace

// An empty function brings back the default, since apply tests it before each call.
void SoundTimeline::setPlayer(std::function<void(int)> p) { player() = std::move(p); }

SoundTimeline::SoundTimeline(int frameCount)
    : times_(static_cast<size_t>(std::max(0, frameCount)), 0.f), sounds_(times_.size(), -1) {}

void SoundTimeline::setFrame(int index, float time, int sound) {
    // Frames are not sorted here; the binary search in apply needs ascending times.
    if (index < 0 || static_cast<size_t>(index) >= times_.size()) return;
    times_[static_cast<size_t>(index)] = time;
    sounds_[static_cast<size_t>(index)] = sound;
}

void SoundTimeline::apply(eng::SkeletonPose&, float lastTime, float time) {
    if (times_.empty()) return;
    if (time < times_.front()) {
        // Looped back to before the first frame: finish the previous loop.
        if (lastTime > time) time = 2147483648.0f;
        else return;
    }
    // After a loop the search restarts below zero, so a frame at time 0 can still count as passed.
    if (lastTime > time) lastTime = -1.f;
    size_t frame;
    if (time >= times_.back()) {
        frame = times_.size() - 1;
    } else {
        // The last frame at or before `time`.
        frame = static_cast<size_t>(std::upper_bound(times_.begin(), times_.end(), time) - times_.begin()) - 1;
    }
    float t = times_[frame];
    if (t > lastTime && t < time) {
        int sound = sounds_[frame];
        if (player()) player()(sound);
        else SoundEffectManager::getInstance()->playSoundEffect(sound, false);
    }
}

}  // namespace KITE_GAME_LIB
