/*
 * Builds effect nodes over definitions that DataCache loads once and shares. The skeletal creators
 * get their data through getSpineData and start an animation on track 0. The show-once pair builds
 * on createSpineEffect and then arranges for the node to leave its parent, either by a complete
 * listener or by an action.
 */
#include "effects/CacheHelper.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/DataCache.h"

namespace KITE_GAME_LIB {

namespace {

// The listener is stored in the node and captures it as a plain pointer, so it adds no reference
// that would keep the node alive.
void removeWhenDone(eng::SkeletonAnimation* node) {
    node->setCompleteListener([node](int, int) {
        // The node keeps itself alive while it reports the event, so it may
        // leave its parent from inside the handler.
        node->setCompleteListener(nullptr);
        node->removeFromParent();
    });
}

}  // namespace

eng::ParticleSystem* createParticleEffect(const std::string& path) {
    return eng::ParticleSystem::createWithDefinition(DataCache::getInstance()->addParticleModel(path));
}

// For the name "star" the bundle is "effects/star.ja" and the sound track "ANIMATION/star.sp", at
// scale 1.
eng::SkeletonData* getSpineData(const std::string& name) {
    return DataCache::getInstance()->addEncryptSpineData("effects", "effects/" + name + ".ja",
                                                         "ANIMATION/" + name + ".sp", 1.0f);
}

// The folder and bundle path must stay the same as in getSpineData, or the preload would decode
// pictures that the later load doesn't ask for.
std::vector<std::string> preloadSpineEffect(const std::string& name) {
    return DataCache::getInstance()->preloadSpinePictures("effects", "effects/" + name + ".ja");
}

eng::SkeletonAnimation* createSpineEffect(const std::string& name, int animation, bool loop) {
    eng::SkeletonAnimation* node = eng::SkeletonAnimation::createWithData(getSpineData(name));
    if (!node) return nullptr;
    // An unknown animation is only logged: the caller still gets a node, with nothing playing on
    // track 0.
    if (!node->setAnimation(0, animation, loop)) eng::log("effect %s has no animation %d", name.c_str(), animation);
    return node;
}

eng::SkeletonAnimation* createSpineEffect(const std::string& name, const std::string& animation, bool loop) {
    eng::SkeletonAnimation* node = eng::SkeletonAnimation::createWithData(getSpineData(name));
    if (!node) return nullptr;
    if (!node->setAnimation(0, animation, loop))
        eng::log("effect %s has no animation %s", name.c_str(), animation.c_str());
    return node;
}

eng::SkeletonAnimation* createShowOnceSpineEffect(const std::string& name, int animation) {
    eng::SkeletonAnimation* node = createSpineEffect(name, animation, false);
    if (!node) return nullptr;
    // An empty track never completes, so a listener would never fire. The node has no parent yet,
    // so its removal has to be left to an action.
    if (node->getCurrent(0)) removeWhenDone(node);
    else node->runAction(eng::RemoveSelf::create());  // nothing to play: leave at once
    return node;
}

eng::SkeletonAnimation* createShowOnceSpineEffect(const std::string& name, const std::string& animation) {
    eng::SkeletonAnimation* node = createSpineEffect(name, animation, false);
    if (!node) return nullptr;
    if (node->getCurrent(0)) removeWhenDone(node);
    else node->runAction(eng::RemoveSelf::create());
    return node;
}

eng::SkeletonAnimation* createOpToNormalSpineEffect(const std::string& name, int opening, int normal) {
    eng::log("<<<<<<<<<<<<<%s>>>>>>>>>>>>>>", name.c_str());
    eng::SkeletonAnimation* node = eng::SkeletonAnimation::createWithData(getSpineData(name));
    if (!node) return nullptr;
    node->setAnimation(0, opening, false);
    // Index 0 is a valid looping animation, so only a negative value selects self-removal. With a
    // loop queued no listener is set, and the node stays until something else removes it.
    if (normal >= 0) node->addAnimation(0, normal, true);
    else removeWhenDone(node);
    return node;
}

}  // namespace KITE_GAME_LIB
