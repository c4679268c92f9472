/*
 * Steps one action of an animation and keeps a child node showing the current frame. A new action
 * goes through setActionId(), whether it comes from make(), setAnimation() or a pending request
 * taken by update(); it rewinds the item and tick, then onSequnceChanged() draws through
 * refreshNode() and plays the sound. After that update() moves the pair and tells the listener,
 * then the callback, when it is back at the start. In playFlags, bit 1 means stopped and bit 2
 * means hold at the end.
 */
#include "anim/AniPlayer.h"

#include <cmath>

#include "anim/FrameBuilder.h"
#include "models/Animation.h"
#include "models/SoundEffectManager.h"

namespace KITE_GAME_LIB {

AniPlayer* AniPlayer::create(Animation* animation, int action, int effectFlags) {
    return make(animation, action, effectFlags, nullptr);
}

AniPlayer* AniPlayer::create(AniPlayer* other, int action, bool) {
    if (!other) return nullptr;
    return make(other->animation, action, other->effectFlags, other);
}

AniPlayer* AniPlayer::make(Animation* animation, int action, int effectFlags, const AniPlayer* like) {
    if (!animation) return nullptr;
    auto* p = new AniPlayer(animation, effectFlags);
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    // Taken before the first action starts: its first item may sound.
    if (like) {
        p->listener = like->listener;
        p->soundOn = like->soundOn;
    }
    p->setActionId(action);
    p->scheduleUpdate();
    return p;
}

AniPlayer::AniPlayer(Animation* a, int flags) : animation(a), effectFlags(flags) {
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void AniPlayer::setActionId(int action) {
    // A number out of range is ignored, so the current action goes on; a new player given one
    // stays idle at -1.
    if (!animation || action < 0 || action >= animation->getActionCount()) return;
    actionId = action;
    ++switches;
    // Clears the stop left by setASC2End(true), but the hold bit stays, so the loop setting
    // survives a change of action.
    playFlags &= ~1;
    item = 0;
    tick = 0;
    onSequnceChanged();
}

void AniPlayer::setIsLoop(bool loop) {
    if (loop) playFlags &= ~2;
    else playFlags |= 2;
}

void AniPlayer::resetAsc() {
    item = 0;
    tick = 0;
    onSequnceChanged();
}

void AniPlayer::setASC2End(bool stop) {
    if (actionId < 0) return;
    int count = animation->getSequnceCount(actionId);
    if (count <= 0) return;
    short last = static_cast<short>(count - 1);
    bool changed = last != item;
    item = last;
    // Last update of the last item: with 4 items and a final delay of 3 this is item 3, tick 2,
    // and a looping player wraps on its next update.
    tick = static_cast<short>(animation->getDelayCount(actionId, last) - 1);
    // Draws without onSequnceChanged(), so the jump makes no sound.
    if (changed) refreshNode();
    if (stop) playFlags |= 1;
}

// A positive n lengthens the current item: delay 3 at tick 0 with n = 2 starts from -2 and lasts 5
// updates instead of 3.
void AniPlayer::addSequnceCount(int n) { tick = static_cast<short>(tick - n); }

void AniPlayer::setFlipX(bool flip) {
    if (flip == flipX) return;
    flipX = flip;
    eng::Node::setScaleX(flip ? -std::abs(getScaleX()) : std::abs(getScaleX()));
}

void AniPlayer::setScale(float scale) {
    eng::Node::setScale(scale);
    if (flipX) eng::Node::setScaleX(-std::abs(scale));
}

void AniPlayer::setScaleX(float sx) { eng::Node::setScaleX(flipX ? -std::abs(sx) : sx); }

bool AniPlayer::isLastFrame() const {
    if (actionId < 0) return false;
    int count = animation->getSequnceCount(actionId);
    if (count <= 0) return true;
    int delay = animation->getDelayCount(actionId, item);
    return item == count - 1 && delay <= tick + 1;
}

void AniPlayer::setAnimation(Animation* a) {
    if (!a) return;
    animation = a;
    if (frameNode) {
        frameNode->removeFromParent();
        frameNode = nullptr;
    }
    shownFrame = -1;
    int action = actionId;
    // Forgets the old action first, so a number the new animation lacks leaves the player idle
    // instead of indexing past its actions.
    actionId = -1;
    setActionId(action);
}

void AniPlayer::update(float) {
    // Checked before the stop and hold bits, so a finished player can still be given a new action.
    if (pendingAction >= 0) {
        int next = pendingAction;
        pendingAction = -1;
        setActionId(next);
        return;
    }
    if (actionId < 0) return;
    if ((playFlags & 1) || ((playFlags & 2) && isLastFrame())) return;

    int count = animation->getSequnceCount(actionId);
    if (count <= 0) return;
    // One update of the action: an item of delay d shows for d updates
    // (delay 0 counts as 1).
    bool changed = false;
    int delay = animation->getDelayCount(actionId, item);
    // With delay 3, ticks 0 and 1 only count up and tick 2 moves on, which makes three updates.
    if (delay <= tick + 1) {
        tick = 0;
        item = static_cast<short>((item + 1) % count);
        changed = true;
    } else {
        ++tick;
    }
    const unsigned switchesBefore = switches;
    retain();  // an over callback may remove this player
    if (isActionOver()) {
        if (listener) listener->onActionOver(this);
        if (overCallback) {
            // Calls a copy, because the callback may install another one and destroy the function
            // while it runs.
            auto cb = overCallback;
            cb(this);
        }
    }
    // A callback that switched actions has already refreshed the node.
    if (changed && switches == switchesBefore) onSequnceChanged();
    release();
}

void AniPlayer::onSequnceChanged() {
    refreshNode();
    if (!soundOn || actionId < 0) return;
    int sound = animation->getSoundId(actionId, item);
    if (sound != -1) SoundEffectManager::getInstance()->playSoundEffect(sound, false);
}

void AniPlayer::refreshNode() {
    if (actionId < 0) return;
    int frame = animation->getFrameId(actionId, item);
    if (frame == shownFrame && frameNode) return;
    if (!frameNode) {
        frameNode = FrameBuilder::createFrame(*animation, frame);
        if (frameNode) addChild(frameNode);
    } else {
        // shownFrame must still name the old frame here: updateFrame() takes the number of pieces
        // to clear from it.
        FrameBuilder::updateFrame(*animation, frameNode, shownFrame, frame);
    }
    shownFrame = frame;
}

}  // namespace KITE_GAME_LIB
