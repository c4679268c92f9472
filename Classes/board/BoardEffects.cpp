/*
 * Answers each effect request with an empty node that has a place and a lifetime but no picture.
 * The one-shots share two helpers: placeholder() makes and attaches the node, and runTiming() puts
 * a delay on it that ends in the callback, the removal or neither. The label, picture and glow
 * calls return a bare node without parent or timing, which the caller attaches and removes.
 */
#include "board/BoardEffects.h"

#include "board/BoardActions.h"
#include "engine/scene/Node.h"

namespace {

eng::Node* placeholder(eng::Node* parent, eng::Vec2 pos, int z) {
    eng::Node* n = eng::Node::create();
    n->setPosition(pos);
    // Without a parent the node is still returned, unattached.
    if (parent) parent->addChild(n, z);
    return n;
}

// Ends after `seconds`: calls onEnd, then (when asked) leaves the scene.
void runTiming(eng::Node* n, float seconds, std::function<void()> onEnd, bool removeAtEnd) {
    auto finish = eng::CallFunc::create([n, onEnd, removeAtEnd]() {
        // onEnd may remove the node, so it is held until the parent check below is done.
        n->retain();
        if (onEnd) onEnd();
        // The parent is tested after onEnd, which may already have taken the node out.
        if (removeAtEnd && n->getParent()) n->removeFromParent();
        n->release();
    });
    n->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), finish));
}

}  // namespace

void CBoardEffects::playSound(const std::string& file) { (void)file; }

eng::Node* CBoardEffects::playArmature(const std::string& name, int animation, eng::Node* parent, eng::Vec2 pos,
                                       float rotation, bool loop, Done onEnd, int z) {
    (void)name;
    (void)animation;
    eng::Node* n = placeholder(parent, pos, z);
    n->setRotation(rotation);
    // A looping armature gets no timing, so its onEnd is dropped.
    if (!loop) runTiming(n, kArmatureSeconds, std::move(onEnd), false);
    return n;
}

void CBoardEffects::playArmatureMovement(eng::Node* armature, int animation, bool loop, Done onEnd) {
    (void)animation;
    // Returns without calling onEnd, so a caller must not wait for it on a null or looping
    // armature.
    if (!armature || loop) return;
    runTiming(armature, kArmatureSeconds, std::move(onEnd), false);
}

eng::Node* CBoardEffects::playSkeletal(const std::string& skeleton, const std::string& animation, eng::Node* parent,
                                       eng::Vec2 pos, float scale, eng::Color3B tint, float rotation, int z) {
    (void)skeleton;
    (void)animation;
    (void)tint;
    eng::Node* n = placeholder(parent, pos, z);
    n->setScale(scale);
    n->setRotation(rotation);
    // There is no end callback here; the null is skipped when the delay ends and the node is
    // simply removed.
    runTiming(n, kSkeletalSeconds, nullptr, true);
    return n;
}

eng::Node* CBoardEffects::createGlow(const std::string& skeleton, const std::string& animation, int index,
                                     float scale) {
    (void)skeleton;
    (void)animation;
    (void)index;
    (void)scale;  // the real glow applies it to its inner animation; the node's own scale is animated by the board
    return eng::Node::create();
}

eng::Node* CBoardEffects::playParticle(const std::string& file, eng::Node* parent, eng::Vec2 pos, int z, int batchTag) {
    (void)batchTag;
    eng::Node* n = placeholder(parent, pos, z);
    // The duration comes from a virtual call, so a subclass that overrides just particleDuration()
    // also changes how long this node lives.
    runTiming(n, particleDuration(file), nullptr, true);
    return n;
}

float CBoardEffects::particleDuration(const std::string& file) {
    (void)file;
    return kParticleSeconds;
}

eng::Node* CBoardEffects::playBurst(eng::Node* parent, eng::Vec2 pos, eng::Color3B tint, int z) {
    (void)tint;
    eng::Node* n = placeholder(parent, pos, z);
    runTiming(n, kBurstSeconds, nullptr, true);
    return n;
}

eng::Node* CBoardEffects::createDigitLabel(const std::string& text, const std::string& atlas, int glyphW, int glyphH,
                                           char first) {
    (void)text;
    (void)atlas;
    (void)glyphW;
    (void)glyphH;
    (void)first;
    return eng::Node::create();
}

// The label is not touched, so null is accepted here.
void CBoardEffects::setDigitLabelText(eng::Node* label, const std::string& text) {
    (void)label;
    (void)text;
}

eng::Node* CBoardEffects::createPicture(const std::string& file) {
    (void)file;
    return eng::Node::create();
}
