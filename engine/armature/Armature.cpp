/*
 * Plays named or numbered movements on a skeleton node and reports their start and end to one
 * callback. Both play calls lead to start(), which settles looping, records the state and sets the
 * animation on track 0. The skeleton's complete listener leads back to onComplete(), which updates
 * that state and sends the matching event.
 */
#include "engine/armature/Armature.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace eng {

Armature* Armature::create(const std::string& name) {
    ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) return nullptr;
    Armature* a = autoreleasedIf(new Armature(data, name), [](Armature* n) { return n->init(); });
    if (a) a->scheduleUpdate();
    return a;
}

// The data stays owned by the ArmatureDataManager, so it must outlive this node.
Armature::Armature(ArmatureData* data, const std::string& name)
    : SkeletonAnimation(data->skeleton.get()),
      armatureData_(data),
      name_(name),
      animation_(new ArmatureAnimation(this)) {
    setCompleteListener([this](int, int) { animation_->onComplete(); });
}

void ArmatureAnimation::start(int index, int loop) {
    SkeletonAnimationData* a = owner_->getSkeletonData()->animationAt(index);
    if (!a) {
        log("armature %s: no movement %d", owner_->name_.c_str(), index);
        return;
    }
    const auto& loops = owner_->armatureData_->loops;
    // A negative loop takes the movement's own flag, or false when the index has none; 0 plays
    // once and a positive value loops.
    looping_ = loop < 0 ? (static_cast<size_t>(index) < loops.size() && loops[static_cast<size_t>(index)]) : loop > 0;
    index_ = index;
    current_ = a->name;
    playing_ = true;
    complete_ = false;
    owner_->setAnimation(0, index, looping_);
    owner_->resume();
    if (callback_) {
        auto cb = callback_;
        // The reference keeps the node, and with it this object, alive if the callback drops the
        // node. The copied callback stays callable if it installs another one.
        owner_->retain();
        cb(owner_, START, current_);
        owner_->release();
    }
}

void ArmatureAnimation::play(const std::string& movement, int, int loop) {
    int index = owner_->getSkeletonData()->findAnimationIndex(movement);
    if (index < 0) {
        log("armature %s: no movement named %s", owner_->name_.c_str(), movement.c_str());
        return;
    }
    start(index, loop);
}

void ArmatureAnimation::playWithIndex(int index, int, int loop) { start(index, loop); }

void ArmatureAnimation::onComplete() {
    if (!looping_) {
        playing_ = false;
        complete_ = true;
    }
    if (!callback_) return;
    auto cb = callback_;
    cb(owner_, looping_ ? LOOP_COMPLETE : COMPLETE, current_);
}

void ArmatureAnimation::stop() {
    owner_->clearTracks();
    playing_ = false;
}

// playing_ is left as it is, so isPlaying() still returns true while paused.
void ArmatureAnimation::pause() { owner_->pause(); }
void ArmatureAnimation::resume() { owner_->resume(); }
void ArmatureAnimation::setSpeedScale(float s) { owner_->setTimeScale(s); }
float ArmatureAnimation::getSpeedScale() const { return owner_->getTimeScale(); }
int ArmatureAnimation::getMovementCount() const {
    return static_cast<int>(owner_->getSkeletonData()->animations.size());
}

}  // namespace eng
