/*
 * Forms the root of the interface, with one container for pages and another for nodes in front of
 * them. Replaceable factories supply the first page, the confirm page and the reward page. The
 * first-page factory must be set before the layer is created, because init() asks it once; the
 * other two are asked at each request. The layer also offers sound and scene loading as one row of
 * numbered steps.
 */
#include "ui/UILayer.h"

#include "effects/CacheHelper.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/ScenesHelper.h"
#include "models/SoundEffectManager.h"
#include "sound/CMusic.h"
#include "ui/ConfirmDialog.h"
#include "ui/UIPage.h"

namespace KITE_GAME_LIB {

namespace {
// Each factory is a static inside a function, so it is built on first use and a setter may be
// called at any point of start-up.
UILayer::ConfirmPageFactory& confirmFactory() {
    static UILayer::ConfirmPageFactory f;
    return f;
}
UILayer::FirstPageFactory& firstPageFactory() {
    static UILayer::FirstPageFactory f;
    return f;
}
UILayer::RewardPageFactory& rewardFactory() {
    static UILayer::RewardPageFactory f;
    return f;
}
}  // namespace

void UILayer::setConfirmPageFactory(ConfirmPageFactory f) { confirmFactory() = std::move(f); }
void UILayer::setFirstPageFactory(FirstPageFactory f) { firstPageFactory() = std::move(f); }
void UILayer::setRewardPageFactory(RewardPageFactory f) { rewardFactory() = std::move(f); }

UILayer* UILayer::create() {
    auto* layer = new UILayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UILayer::init() {
    if (!eng::Layer::init()) return false;
    pageContainer_ = eng::Node::create();
    foreContainer_ = eng::Node::create();
    addChild(pageContainer_, 1);
    addChild(foreContainer_, 2);
    // Without a factory, or when it returns null, the layer starts with no page and init() still
    // succeeds.
    if (firstPageFactory()) {
        if (UIPage* first = firstPageFactory()()) popup(first, 0);
    }
    return true;
}

void UILayer::onEnter() {
    eng::Layer::onEnter();
    // Runs before every other per-frame update, so an effect asked for by
    // many nodes in one frame is heard once on every page, not only in a level.
    scheduleUpdateWithPriority(-0x40000000);
}

void UILayer::update(float) { CMusic::getTarget()->resetPlayVec(); }

UILayer* UILayer::getCurrent() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // The layer must be a direct child of the running scene under kTag. With no scene, or another
    // kind of node there, callers get null.
    return dynamic_cast<UILayer*>(scene->getChildByTag(kTag));
}

void UILayer::popup(UIPage* page, int z) {
    if (page) pageContainer_->addChild(page, z);
}

void UILayer::addUIForeNode(eng::Node* node, int z) {
    if (node) foreContainer_->addChild(node, z);
}

eng::SkeletonAnimation* UILayer::addSpineEffect(const std::string& name, int animation) {
    eng::SkeletonAnimation* node = createShowOnceSpineEffect(name, animation);
    // At order 0 the effect lies below the page container at 1 and the front container at 2.
    if (node) addChild(node, 0);
    return node;
}

eng::SkeletonAnimation* UILayer::addSpineEffect(const std::string& name, const std::string& animation) {
    eng::SkeletonAnimation* node = createShowOnceSpineEffect(name, animation);
    if (node) addChild(node, 0);
    return node;
}

void UILayer::showConfirmPage(const String& text, ConfirmCallback cb, void* context) {
    // An installed factory fully replaces the built-in dialog. If it returns null, no page is
    // shown and the callback is not called from here.
    UIPage* page = confirmFactory() ? confirmFactory()(text, cb, context) : ConfirmDialog::create(text, cb, context);
    if (page) popup(page, 0);
}

void UILayer::showReward(int n) {
    if (!rewardFactory()) {
        eng::log("root layer: no reward page is available (reward %d not shown)", n);
        return;
    }
    if (UIPage* page = rewardFactory()(0, n)) popup(page, 0);
}

int UILayer::getStepCount() {
    return SoundEffectManager::getInstance()->getStepCount() + ScenesHelper::getInstance()->getStepCount();
}

void UILayer::stepNext(int step) {
    int sounds = SoundEffectManager::getInstance()->getStepCount();
    // Sounds come first and scene steps are shifted down to start at 0: with 10 sound steps, step
    // 9 is the last sound and step 10 is scene step 0.
    if (step < sounds) SoundEffectManager::getInstance()->stepNext(step);
    else ScenesHelper::getInstance()->stepNext(step - sounds);
}

}  // namespace KITE_GAME_LIB
