// One frame animation of the in-house sprite editor (an ".actor" file):
// pictures cut into modules, frames assembled from modules, and actions that
// play frames in sequence with per-item delays. All queries are safe for any
// numbers: out of range gives 0 (or -1 for a sound id, an empty box).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace KITE_GAME_LIB {

class DataInputStreamEx;

class Animation {
public:
    struct Module {
        int image, x, y, width, height;
    };
    // A piece of a frame; the point is its top left corner with y upward.
    struct FrameModule {
        int transform, module;
        eng::Vec2 point;
        int particleGroup, value1, effect, value2;
    };
    struct Frame {
        int collisionBox, attackBox, moduleCount, firstModule;
    };
    struct Action {
        int motion, itemCount, firstItem;
    };
    struct Item {
        int hurtId, skipCount, moveDistance, reserve, delay, frame, soundId;
    };
    struct Motion {
        int vx, vy, ax, ay, spare;
    };
    struct Effect {
        int rotation;
        float scaleX, scaleY;
        uint32_t argb;
    };
    struct State {
        short item = 0;
        short tick = 0;
    };

    // Reads the whole file from the stream; false (with a log line naming the
    // file and the problem) when it is truncated or its indices do not fit,
    // in which case the animation is left empty.
    bool read(DataInputStreamEx& in);
    static Animation* createFromFile(const std::string& path);  // null when missing or damaged

    int getActionCount() const { return static_cast<int>(actions.size()); }
    int getFrameCount() const { return static_cast<int>(frames.size()); }
    int getSequnceCount(int action) const;
    int getSequenceIndex(int action, int item) const;
    int getFrameId(int action, int item) const;
    int getDelayCount(int action, int item) const;
    int getSoundId(int action, int item) const;
    int getKeyFrameHurtID(int action, int item) const;
    int getKeyFrameSkipNum(int action, int item) const;
    int getKeyFrameMoveDistance(int action, int item) const;
    int getKeyFrameReserve(int action, int item) const;
    int getActionVX(int action) const;
    int getActionVY(int action) const;
    int getActionAX(int action) const;
    int getActionAY(int action) const;
    eng::Rect getCollisionBox(int action, int item) const;
    eng::Rect getAttackBox(int action, int item) const;

    bool isLastFrame(int action, const State& state) const;
    // Advances the state by one update; true when the item changed.
    bool updateAnimation(int action, State& state) const;

    // The pieces of a frame, for building its node.
    int getFrameModuleCount(int frame) const;
    const FrameModule* getFrameModule(int frame, int k) const;
    const Module* getModule(int module) const;
    const Effect* getEffect(int effect) const;
    const std::string& getImageName(int image) const;
    int getImageCount() const { return static_cast<int>(images.size()); }

    int header = 0;
    std::vector<std::string> images;
    std::vector<Module> modules;
    std::vector<Frame> frames;
    std::vector<FrameModule> frameModules;
    std::vector<Action> actions;
    std::vector<Item> items;
    std::vector<eng::Rect> collisionBoxes;
    std::vector<eng::Rect> attackBoxes;
    std::vector<Motion> motions;
    std::vector<Effect> effects;

private:
    const Item* item(int action, int index) const;
    const Motion* motion(int action) const;
    void clear();
};

}  // namespace KITE_GAME_LIB
