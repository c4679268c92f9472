#include "ui/BlockLooks.h"

#include <set>
#include <string>
#include <vector>

#include "anim/AniPlayer.h"
#include "anim/FrameBuilder.h"
#include "effects/CacheHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/Animation.h"
#include "models/DataCache.h"
#include "models/Tools.h"
#include "models/UIData.h"

namespace KITE_GAME_LIB {

namespace {

// Field 6: the look starts at a random angle and turns once every 36 s.
void applyTurning(const UIData::Block& b, eng::Node* node) {
    // The node may be null, because both callers pass on whatever they got. Values of the field
    // other than 1 leave the look unturned.
    if (!node || b.field[6] != 1) return;
    node->setRotation(static_cast<float>(Tools::nextValue(360)));
    node->runAction(eng::RepeatForever::create(eng::RotateBy::create(36.f, 360.f)));
}

eng::Node* lookOf(int animIndex, int action, bool loop) {
    // A negative index or action means the block has no such look, which is normal and not logged;
    // an index missing from the list is logged below.
    if (animIndex < 0 || action < 0) return nullptr;
    const UIData::AnimationEntry* entry = UIData::getInstance()->getAnimationEntry(animIndex);
    if (!entry) {
        eng::log("ui form: no animation %d in the list", animIndex);
        return nullptr;
    }
    // An entry without a frame animation is a skeletal effect and is found by its name.
    if (!entry->animation) return createSpineEffect(entry->name, action, loop);
    Animation* ani = entry->animation;
    // An action with fewer than two frames has nothing to play, so its first frame becomes a still
    // picture and loop has no effect.
    if (ani->getSequnceCount(action) < 2) return FrameBuilder::createFrame(*ani, ani->getFrameId(action, 0));
    AniPlayer* player = AniPlayer::create(ani, action, AniPlayer::kUiEffectFlags);
    if (player) player->setIsLoop(loop);
    return player;
}

}  // namespace

eng::Node* createBlock(int form, int block, bool selected, bool loop) {
    const UIData::Block* b = UIData::getInstance()->getBlock(form, block);
    if (!b) return nullptr;
    eng::Node* look = nullptr;
    if (!selected) look = lookOf(b->field[19], b->field[20], loop);
    else if (b->type() == 3) look = lookOf(b->field[22], b->field[23], loop);
    applyTurning(*b, look);
    return look;
}

eng::Node* createOpToNormalBlock(int form, int block) {
    UIData* ui = UIData::getInstance();
    const UIData::Block* b = ui->getBlock(form, block);
    if (!b) return nullptr;
    // The opening has its own animation index and action, but of the normal look only the action
    // is read. Both are played from the opening's entry, so that animation must contain the normal
    // action too.
    const int opAnim = b->field[2], opAction = b->field[3], normal = b->field[20];
    if (opAnim < 0 || opAction < 0) return createBlock(form, block, false, true);
    const UIData::AnimationEntry* entry = ui->getAnimationEntry(opAnim);
    if (!entry) return createBlock(form, block, false, true);
    eng::Node* look = nullptr;
    if (!entry->animation) {
        // Opening once, then the normal look looping; without a normal look
        // (-1) the look leaves its block when the opening ends, as the frame
        // animation below does.
        look = createOpToNormalSpineEffect(entry->name, opAction, normal);
    } else {
        AniPlayer* player = AniPlayer::create(entry->animation, opAction, AniPlayer::kUiEffectFlags);
        if (player) {
            player->setOverCallback([normal](AniPlayer* p) {
                auto keep = p;  // the handler is dropped before the switch
                keep->setOverCallback(nullptr);
                if (normal == -1) keep->removeFromParent();
                else keep->setActionId(normal);
            });
        }
        look = player;
    }
    applyTurning(*b, look);
    return look;
}

void preloadFormPictures(int form) {
    UIData* ui = UIData::getInstance();
    std::vector<std::string> pictures;
    std::set<int> seen;
    for (int i = 0, n = ui->getBlockCount(form); i < n; ++i) {
        const UIData::Block* b = ui->getBlock(form, i);
        if (!b) continue;
        // The opening and normal looks, which the page builds as it opens
        // (see createOpToNormalBlock); a selected look waits for a press.
        for (int index : {b->field[2], b->field[19]}) {
            if (index < 0 || !seen.insert(index).second) continue;
            const UIData::AnimationEntry* entry = ui->getAnimationEntry(index);
            if (!entry) continue;
            if (!entry->animation) {
                preloadSpineEffect(entry->name);
                continue;
            }
            // The same paths FrameBuilder asks for.
            for (int k = 0; k < entry->animation->getImageCount(); ++k)
                pictures.push_back("vfs/" + entry->animation->getImageName(k));
        }
    }
    DataCache::getInstance()->preloadPictures(pictures);
}

}  // namespace KITE_GAME_LIB
