// An armature of the animation editor: a skeleton node whose movements are
// played by name or index through its ArmatureAnimation, with movement events
// (start, complete for a one-shot, loop complete for each wrap of a loop).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

namespace eng {

struct ArmatureData;
class Armature;

enum MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;

    // loop: -1 uses the movement's own flag, 0 plays once, 1 loops.
    // durationTo (blend frames) is accepted for compatibility and ignored.
    void play(const std::string& movement, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void stop();
    void pause();
    void resume();
    void setSpeedScale(float s);
    float getSpeedScale() const;
    int getMovementCount() const;
    const std::string& getCurrentMovementID() const { return current_; }
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }
    void setMovementEventCallFunc(MovementCallback cb) { callback_ = std::move(cb); }

private:
    friend class Armature;
    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}
    void start(int index, int loop);
    void onComplete();

    Armature* owner_;
    MovementCallback callback_;
    std::string current_;
    int index_ = -1;
    bool looping_ = false;
    bool playing_ = false;
    bool complete_ = false;
};

class Armature : public SkeletonAnimation {
public:
    // Null (logged) when there is no armature of that name.
    static Armature* create(const std::string& name);
    ArmatureAnimation* getAnimation() { return animation_.get(); }
    const std::string& getArmatureName() const { return name_; }

protected:
    Armature(ArmatureData* data, const std::string& name);
    friend class ArmatureAnimation;

    ArmatureData* armatureData_;
    std::string name_;
    std::unique_ptr<ArmatureAnimation> animation_;
};

}  // namespace eng
