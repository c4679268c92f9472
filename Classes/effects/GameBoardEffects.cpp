/*
 * Builds the board's effect nodes and plays its sounds by first asking the engine or the shared
 * caches for the real thing. When that gives nothing usable, the whole request goes on to the same
 * method of CBoardEffects, and an end callback is moved along with it. Methods that take a parent
 * attach the node themselves; with a null parent the node comes back unattached. One-shot
 * skeletons, particles and bursts are set up to remove themselves when they finish.
 */
#include "effects/GameBoardEffects.h"

#include "anim/AniPlayer.h"
#include "effects/CacheHelper.h"
#include "effects/SpArmature.h"
#include "engine/armature/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "models/DataCache.h"
#include "models/ScenesHelper.h"
#include "sound/CMusic.h"

namespace KITE_GAME_LIB {

GameBoardEffects* GameBoardEffects::getInstance() {
    static GameBoardEffects* instance = new GameBoardEffects();
    return instance;
}

void GameBoardEffects::playSound(const std::string& file) { CMusic::getTarget()->PlayEffect(file.c_str(), true); }

eng::Node* GameBoardEffects::playArmature(const std::string& name, int animation, eng::Node* parent, eng::Vec2 pos,
                                          float rotation, bool loop, Done onEnd, int z) {
    eng::Armature* a = eng::Armature::create(name);
    if (!a) return CBoardEffects::playArmature(name, animation, parent, pos, rotation, loop, std::move(onEnd), z);
    a->setPosition(pos);
    a->setRotation(rotation);
    if (parent) parent->addChild(a, z);
    // A bad animation index is sorted out there, so the base class may end up timing the step on
    // this real armature, which is already in the scene.
    playArmatureMovement(a, animation, loop, std::move(onEnd));
    return a;
}

void GameBoardEffects::playArmatureMovement(eng::Node* node, int animation, bool loop, Done onEnd) {
    auto* a = dynamic_cast<eng::Armature*>(node);
    if (!a || animation < 0 || animation >= a->getAnimation()->getMovementCount()) {
        CBoardEffects::playArmatureMovement(node, animation, loop, std::move(onEnd));
        return;
    }
    // The handler is in place before the movement starts and holds its own copy of onEnd, which
    // may be empty and is therefore tested before the call.
    a->getAnimation()->setMovementEventCallFunc(
        [onEnd](eng::Armature*, eng::MovementEventType type, const std::string&) {
            if (type == eng::COMPLETE && onEnd) onEnd();
        });
    a->getAnimation()->playWithIndex(animation, -1, loop ? 1 : 0);
}

eng::Node* GameBoardEffects::playSkeletal(const std::string& skeleton, const std::string& animation, eng::Node* parent,
                                          eng::Vec2 pos, float scale, eng::Color3B tint, float rotation, int z) {
    eng::SkeletonAnimation* fx = createShowOnceSpineEffect(skeleton, animation);
    // A skeleton can load and still lack the named animation. Nothing then runs on track 0, so no
    // end would come to remove the node, and the base class takes over.
    if (!fx || !fx->getCurrent(0))
        return CBoardEffects::playSkeletal(skeleton, animation, parent, pos, scale, tint, rotation, z);
    fx->setPosition(pos);
    fx->setScale(scale);
    fx->setColor(tint);
    fx->setRotation(rotation);
    if (parent) parent->addChild(fx, z);
    return fx;
}

eng::Node* GameBoardEffects::createGlow(const std::string& skeleton, const std::string& animation, int index,
                                        float scale) {
    // An empty animation name selects the overload that goes by index; otherwise the index matters
    // only to the fallback.
    SpArmature* glow =
        animation.empty() ? SpArmature::create(skeleton, index, scale) : SpArmature::create(skeleton, animation, scale);
    if (!glow) return CBoardEffects::createGlow(skeleton, animation, index, scale);
    return glow;
}

eng::Node* GameBoardEffects::playParticle(const std::string& file, eng::Node* parent, eng::Vec2 pos, int z,
                                          int batchTag) {
    eng::ParticleSystem* ps = createParticleEffect(file);
    // The batch tag is used only by the base class; a real particle system is added straight to
    // the parent.
    if (!ps) return CBoardEffects::playParticle(file, parent, pos, z, batchTag);
    ps->setPosition(pos);
    ps->setAutoRemoveOnFinish(true);
    if (parent) parent->addChild(ps, z);
    return ps;
}

float GameBoardEffects::particleDuration(const std::string& file) {
    const eng::ParticleDefinition* d = DataCache::getInstance()->addParticleModel(file);
    if (!d || d->duration < 0.f) return CBoardEffects::particleDuration(file);
    // The last particle can appear as emission ends and then live its longest life: 1.0 + 0.5 +
    // 0.2 gives 1.7 seconds.
    return d->duration + d->life + d->lifeVar;
}

eng::Node* GameBoardEffects::playBurst(eng::Node* parent, eng::Vec2 pos, eng::Color3B tint, int z) {
    ScenesHelper* scenes = ScenesHelper::getInstance();
    // The animation is loaded only when the lookup by class name finds none.
    Animation* ani = scenes->getAniByClassName(kBurstClass);
    if (!ani) ani = scenes->loadAnimation(kBurstClass);
    AniPlayer* p = ani ? AniPlayer::create(ani, kBurstAction, kBurstEffectFlags) : nullptr;
    // A player can exist without having taken on the requested action, so its action id is checked
    // as well.
    if (!p || p->getActionId() != kBurstAction) return CBoardEffects::playBurst(parent, pos, tint, z);
    p->setPosition(pos);
    p->setColor(tint);
    // Once through the action, then gone.
    p->setOverCallback([](AniPlayer* self) {
        self->setOverCallback(nullptr);
        // This comes last because the parent may hold the only reference to the player.
        self->removeFromParent();
    });
    if (parent) parent->addChild(p, z);
    return p;
}

eng::Node* GameBoardEffects::createDigitLabel(const std::string& text, const std::string& atlas, int glyphW, int glyphH,
                                              char first) {
    eng::LabelAtlas* l = eng::LabelAtlas::create(text, atlas, glyphW, glyphH, first);
    if (!l) return CBoardEffects::createDigitLabel(text, atlas, glyphW, glyphH, first);
    return l;
}

void GameBoardEffects::setDigitLabelText(eng::Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<eng::LabelAtlas*>(label)) l->setString(text);
}

eng::Node* GameBoardEffects::createPicture(const std::string& file) {
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) return CBoardEffects::createPicture(file);
    return s;
}

}  // namespace KITE_GAME_LIB
