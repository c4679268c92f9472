// Plays one action of a frame animation as a scene-graph node: advances the
// (item, tick) state once per update, shows the frame of the current item,
// plays the item's sound, loops or holds the last frame, and reports each
// wrap-around of the action.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace KITE_GAME_LIB {

class Animation;

class AniPlayerListener {
public:
    virtual ~AniPlayerListener() = default;
    virtual void onKeyFrame(class AniPlayer*, int) {}
    virtual void onActionOver(class AniPlayer*) {}
    virtual void onReserve(class AniPlayer*, int) {}
};

class AniPlayer : public eng::Node {
public:
    // The user interface creates its players with these effect bits.
    static constexpr int kUiEffectFlags = 0x1ef6;

    static AniPlayer* create(Animation* animation, int action, int effectFlags);
    // Same animation, listener, sound setting and effect flags as `other`.
    static AniPlayer* create(AniPlayer* other, int action, bool);

    void update(float dt) override;

    void setActionId(int action);
    int getActionId() const { return actionId; }
    void setPendingAction(int action) { pendingAction = action; }
    void setIsLoop(bool loop);
    bool isLoop() const { return (playFlags & 2) == 0; }
    void resetAsc();
    void setASC2End(bool stop);
    void addSequnceCount(int n);
    // Mirrors the player; the mirror holds through later scale changes.
    void setFlipX(bool flip);
    bool isFlipX() const { return flipX; }
    using eng::Node::setScale;
    void setScale(float scale) override;
    void setScaleX(float sx) override;
    bool isLastFrame() const;
    bool isActionOver() const { return item == 0 && tick == 0; }
    void setAnimation(Animation* animation);
    Animation* getAnimation() const { return animation; }
    void setListener(AniPlayerListener* l) { listener = l; }
    void setSoundOn(bool on) { soundOn = on; }
    void setOverCallback(std::function<void(AniPlayer*)> cb) { overCallback = std::move(cb); }
    int getItem() const { return item; }
    int getTick() const { return tick; }
    int getShownFrame() const { return shownFrame; }
    eng::Node* getFrameNode() const { return frameNode; }

protected:
    AniPlayer(Animation* animation, int effectFlags);
    // create(): a new player on `action`, with the listener and sound setting of `like` when given.
    static AniPlayer* make(Animation* animation, int action, int effectFlags, const AniPlayer* like);
    void onSequnceChanged();
    void refreshNode();

    Animation* animation;
    AniPlayerListener* listener = nullptr;
    int actionId = -1;
    short item = 0;
    short tick = 0;
    int pendingAction = -1;
    bool flipX = false;
    bool soundOn = true;
    int playFlags = 0;
    int effectFlags;  // key-frame effect bits; carried, never fired
    int shownFrame = -1;
    eng::Node* frameNode = nullptr;
    std::function<void(AniPlayer*)> overCallback;
    unsigned switches = 0;  // counts setActionId calls
};

}  // namespace KITE_GAME_LIB
