/*
 * Plays animations on a scene node and draws the result as textured quads. Each update advances
 * the animation state, which may call the node's listeners, then rebuilds the pose from the setup
 * pose, the current timelines and the bone hierarchy. Drawing only reads that pose together with
 * the shared skeleton data and its atlas, so both must stay alive as long as the node. Bones and
 * slots in the pose are matched to the data by index.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"

namespace eng {

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    if (!data) return nullptr;
    SkeletonAnimation* node =
        autoreleasedIf(new SkeletonAnimation(data), [](SkeletonAnimation* n) { return n->init(); });
    if (node) node->scheduleUpdate();
    return node;
}

SkeletonAnimation::SkeletonAnimation(SkeletonData* data) : data_(data), state_(data) {
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    pose_.setToSetupPose(*data_);
    pose_.updateWorld(*data_);
    // Listeners are copied before the call: a handler may replace itself or
    // remove the node.
    state_.setListener([this](int track, AnimationState::EventType type, const TrackEntry& e) {
        // A handler may drop the last outside reference to the node; this one keeps its members
        // alive until the handler returns.
        retain();
        if (type == AnimationState::Complete && complete_) {
            auto cb = complete_;
            cb(track, e.loopCount);
        } else if (type == AnimationState::End && end_) {
            auto cb = end_;
            cb(track);
        } else if (type == AnimationState::Start && start_) {
            auto cb = start_;
            cb(track);
        }
        release();
    });
}

// The state is touched only after the lookup succeeds, so an unknown name leaves the track playing
// what it had.
TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    SkeletonAnimationData* a = data_->findAnimation(name);
    if (!a) {
        log("skeleton: no animation named %s", name.c_str());
        return nullptr;
    }
    return state_.setAnimation(track, a, loop);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, int index, bool loop) {
    SkeletonAnimationData* a = data_->animationAt(index);
    if (!a) {
        log("skeleton: no animation number %d", index);
        return nullptr;
    }
    return state_.setAnimation(track, a, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    SkeletonAnimationData* a = data_->findAnimation(name);
    if (!a) {
        log("skeleton: no animation named %s", name.c_str());
        return nullptr;
    }
    return state_.addAnimation(track, a, loop, delay);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, int index, bool loop, float delay) {
    SkeletonAnimationData* a = data_->animationAt(index);
    if (!a) {
        log("skeleton: no animation number %d", index);
        return nullptr;
    }
    return state_.addAnimation(track, a, loop, delay);
}

// Setting an animation does not touch the pose, so without this an animation chosen before
// entering would not show until the first update.
void SkeletonAnimation::onEnter() {
    Node::onEnter();
    refreshPose();
}

void SkeletonAnimation::refreshPose() {
    // Bone timelines add to or multiply what is already in the pose. With a setup rotation of 30
    // and a key of 10 the result is 40 every frame; without the reset it would grow to 50, 60 and
    // so on. World transforms come last because they are computed from the finished locals.
    pose_.setToSetupPose(*data_);
    state_.apply(pose_);
    pose_.updateWorld(*data_);
}

void SkeletonAnimation::update(float dt) {
    retain();  // completion handlers may remove the node
    state_.update(dt);
    refreshPose();
    release();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    if (!data_->atlas) return;
    const Color3B& tint = getDisplayedColor();
    // Slots are drawn in list order, so a later slot covers an earlier one.
    for (size_t i = 0; i < data_->slots.size() && i < pose_.slots.size(); ++i) {
        const SlotData& slot = data_->slots[i];
        const AtlasRegion* region = slot.region;
        if (!region) continue;
        const AtlasPage& page = data_->atlas->pages()[static_cast<size_t>(region->page)];
        // Also keeps the divisions by page size below from dividing by zero.
        if (!page.texture || page.width <= 0 || page.height <= 0) continue;
        const auto& ps = pose_.slots[i];
        // Slot alpha is 0..1 and node opacity 0..255, so 0.5 at opacity 200 gives 100.
        float alpha = ps.a * displayedOpacity;
        if (alpha <= 0.5f) continue;
        Color4B colour(static_cast<uint8_t>(ps.r * tint.r), static_cast<uint8_t>(ps.g * tint.g),
                       static_cast<uint8_t>(ps.b * tint.b), static_cast<uint8_t>(alpha));
        // The right-hand transform acts first: bone space to node space, then node to world.
        AffineTransform m = nodeToWorld * pose_.bones[static_cast<size_t>(slot.bone)].world;
        float hw = region->width * 0.5f, hh = region->height * 0.5f;
        // Pixels become fractions of the page: x 32 and width 64 on a 256 wide page give u 0.125
        // to 0.375.
        float u0 = float(region->x) / page.width, u1 = float(region->x + region->width) / page.width;
        float v0 = float(region->y) / page.height, v1 = float(region->y + region->height) / page.height;
        // The quad is centred on the bone's origin. Atlas y runs down while skeleton y runs up, so
        // the bottom corners take v1, the region's lower edge.
        Vertex v[4] = {{m.apply({-hw, -hh}), {u0, v1}, colour},
                       {m.apply({hw, -hh}), {u1, v1}, colour},
                       {m.apply({-hw, hh}), {u0, v0}, colour},
                       {m.apply({hw, hh}), {u1, v0}, colour}};
        static const int idx[6] = {0, 1, 2, 1, 3, 2};
        renderer.drawTriangles(page.texture, v, 4, idx, 6,
                               slot.additive ? BlendFunc::additive() : BlendFunc::alphaNonPremultiplied());
    }
}

}  // namespace eng
