// The shared, read-only description of a skeleton: bones, slots and
// animations, read from our JSON format (docs/effects-formats.md). Nodes
// made from the same data share it; the data outlives them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/Timeline.h"

namespace eng {

class Atlas;
struct AtlasRegion;

struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

struct SlotData {
    std::string name;
    int bone = 0;
    const AtlasRegion* region = nullptr;  // null: the slot shows nothing
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    bool additive = false;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.f;
    std::vector<std::unique_ptr<Timeline>> timelines;
};

class SkeletonData {
public:
    // Null (with the reason in `error`) when the JSON cannot be used.
    // Positions are multiplied by `scale`. Not a Ref: the caller owns the result.
    static std::unique_ptr<SkeletonData> readJson(const std::string& json, const Atlas* atlas, float scale,
                                                  std::string* error = nullptr);

    int findAnimationIndex(const std::string& name) const;
    SkeletonAnimationData* animationAt(int index);
    const SkeletonAnimationData* animationAt(int index) const;
    SkeletonAnimationData* findAnimation(const std::string& name);

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<SkeletonAnimationData> animations;
    const Atlas* atlas = nullptr;
};

// The per-node state the timelines write: bone locals and slot colours.
struct SkeletonPose {
    struct Bone {
        float x, y, rotation, scaleX, scaleY;
        AffineTransform world;
    };
    struct Slot {
        float r, g, b, a;
    };
    std::vector<Bone> bones;
    std::vector<Slot> slots;

    void setToSetupPose(const SkeletonData& data);
    // Bones are stored parents first, so one pass suffices.
    void updateWorld(const SkeletonData& data);
};

}  // namespace eng
